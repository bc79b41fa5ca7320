// The controls of the design inspectors, each a thin view over a row model that must outlive it.
// The parts of a control derive their identifiers from its own. Main thread only.
#pragma once

#include "app/kit/controls/field.h"
#include "app/kit/controls/segmented.h"
#include "models/editor/inspector/colour_row_model.h"
#include "models/editor/inspector/icon_segments.h"
#include "models/editor/inspector/inspector_section_model.h"

namespace qlm::ui {

// The size of a design row's reset button, for views that line up with it.
inline constexpr int resetWidth = 26;
inline constexpr int resetHeight = 22;

// A number that is typed, stepped with the arrows, or scrubbed by dragging its label ("-label",
// "-value"). It expands sideways.
View numberField(NumberFieldModel& model, const QString& identifier);

// A swatch with its picker, a hex field and perhaps an opacity ("-swatch", "-picker", "-hex",
// "-opacity").
View colourRow(ColourRowViewModel& model, const QString& identifier);

// A titled group of rows, built while the section is present ("-action"). Put several rows in a
// column with a spacing of 6.
View inspectorSection(InspectorSectionViewModel& model, const QString& identifier, Builder rows);

// A control with, after it, where its value comes from or the button that resets it ("-source",
// "-reset").
View designRow(OverrideViewModel& model, const QString& identifier, QWidget* content);

[[nodiscard]] Segment barSegment(const QString& name, std::vector<IconBar> bars);

// A choice among glyphs, such as `IconSegments::aligns()`.
template <class T>
View iconSegments(std::vector<IconChoice<T>> choices, std::type_identity_t<Value<T>> value,
                  std::type_identity_t<std::function<void(T)>> pick) {
  std::vector<Segment> segments;
  for (const auto& choice : choices) segments.push_back(barSegment(choice.name, choice.bars));
  return segmented(
      std::move(segments), [choices, value] { return IconSegments::indexOf(value(), choices); },
      [choices, pick](int index) { pick(choices[index].value); }, {.size = SegmentedSize::icon});
}

// Independent switches drawn as captions; each adds its name in kebab case to the identifier.
View iconToggles(const std::vector<IconToggle>& toggles, const QString& identifier,
                 const std::function<bool(const IconToggle&)>& isOn,
                 const std::function<void(const IconToggle&)>& flip);

// Where a slide's note for the stage is typed. Each keystroke goes to the model, and so do the undo
// and redo keys.
struct NoteEditing {
  Value<QString> note;
  TextHandler type;
  Action leave;  // Editing has ended.
  std::function<void(UndoCommand)> command;
};

Field noteField(NoteEditing editing);

}  // namespace qlm::ui

// Presents elements and their painted parts through QAccessible. Main thread only.
#pragma once

#include <QAccessible>
#include <optional>

namespace qlm::ui {

// The action that scrolls a control or a painted row into view.
inline constexpr auto revealAction = "reveal";

// The text that is a painted part's element identifier. A widget's is its object name.
inline constexpr auto identifierText = QAccessible::UserText;

void installAccessibility();

// What a control is when Qt's roles have no word for it. Kept on the widget that bears the
// identifier, so that assistive tools read it beside the role.
enum class AssistiveKind { plain, switchControl, searchBox, searchClear, preview, panelRoot };
void setAssistiveKind(QObject* control, AssistiveKind kind);
[[nodiscard]] AssistiveKind assistiveKindOf(const QObject* control);

// The document that a view and everything in it shows: `kind` is the number of its arm in the
// messages' document reference (the song is 1, the show 2, the playlist 3 …), 0 for none.
struct ShownDocument {
  int kind = 0;
  quint64 id = 0;

  bool operator==(const ShownDocument&) const = default;
};
void setShownDocument(QObject* view, ShownDocument document);
[[nodiscard]] std::optional<ShownDocument> shownDocumentOf(const QObject* view);

// The output whose picture a preview draws; 0 for none.
void setMirroredOutput(QObject* view, quint64 output);
[[nodiscard]] quint64 mirroredOutputOf(const QObject* view);

}  // namespace qlm::ui

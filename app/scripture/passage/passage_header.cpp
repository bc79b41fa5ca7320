/*
 * Builds a passage's title field and its line of chips. Typing goes to the model as it happens,
 * and the model answers with the text to show and whether it is a bad reference. The translation
 * chip opens a list made from the shelf, while the words chip only explains where the words come
 * from. The closures hold the model by reference, so it must outlive the views.
 */
#include "app/editor/page/compact_page.h"
#include "app/editor/page/page_controls.h"
#include "app/kit/kit.h"
#include "app/scripture/passage/passage_editor_view.h"
#include "models/scripture/passage/passage_editor_model.h"

namespace qlm {

using namespace ui;

namespace {

const QString titlePrompt = "A reference, like Ps 46:1-3";
const QString wordsChip = "Words from the translation";
const QString wordsLine = "From the translation — change the reference to change them";

constexpr ButtonLook chipLook{.height = 24,
                              .padding = {9, 0},
                              .normal = {.border = tokens::borderSubtle},
                              .hovered = {tokens::surfaceChip},
                              .pressed = {tokens::surfaceKeycap}};

// The mark on the current translation is fixed when the list is built. A choice closes the panel
// first and then changes the model.
View translationChoices(PassageEditorModel& model, const Action& close) {
  PageChoices choices;
  for (const ScriptureTranslation& translation : model.shelf->translations)
    choices.push_back({translation.code, translation.displayName(), translation.code == model.translation()});
  return pageChoiceList(choices, [&model, close](const QString& code) {
    close();
    model.setTranslation(code);
  });
}

// The chip shows the code in capitals, and the full name goes to the tooltip and the value.
View translationChip(PassageEditorModel& model) {
  const auto name = [&model] { return model.translationName(); };
  return pressable(pagePushText([&model] { return model.translation().toUpper(); }, tokens::textSecondary,
                                tokens::textCueTitle))
      .look(chipLook)
      .popover([&model](const Action& close) { return translationChoices(model, close); },
               {.id = "passage-editor-translation-panel", .placement = DropdownPlacement::below})
      .rigid()
      .help(name)
      .label("Translation")
      .value(name)
      .id("passage-editor-translation");
}

// Borrows the chip's height and padding so that the two line up, but is static text with no press.
View wordsNote() {
  return row({.spacing = 5, .padding = chipLook.padding}, icon("locked", 9),
             text(wordsChip).font(tokens::textCueTitle))
      .ink(tokens::textPlaceholder)
      .height(chipLook.height)
      .border(tokens::borderSubtle)
      .radius(tokens::radiusControl)
      .help(wordsLine)
      .role(QAccessible::StaticText)
      .label("Words")
      .value(wordsLine)
      .id("passage-editor-words");
}

}  // namespace

View passageTitleField(PassageEditorModel& model) {
  const Field field =
      textField([&model] { return model.titleText(); }, [&model](const QString& typed) { model.setTitleText(typed); })
          .bare()
          .font(pageTitleFont)
          .placeholder(titlePrompt)
          .onSubmit([&model](const QString&) { model.endTitleEditing(); })
          .onEditing([&model](bool isEditing) {
            // Return and leaving the field end in the same call, so a half-typed reference is
            // settled either way.
            if (!isEditing) model.endTitleEditing();
          });
  // A bad title is told twice, by red ink and by a value that does not depend on colour.
  return field.ink([&model] { return model.titleIsBad() ? tokens::accentRedText : tokens::textPrimary; })
      .help(titlePrompt)
      .value([&model] { return QString(model.titleIsBad() ? "Not a reference" : ""); })
      .effect([&model, field] {
        // Taking the request uses it up, so that one request starts editing once.
        if (model.titleFocus.take()) field->beginEditing(true);
      })
      .id("passage-editor-title");
}

View passageHeaderChips(PassageEditorModel& model) {
  return row({.spacing = 6}, translationChip(model), wordsNote(), spacer()).id("passage-editor-properties");
}

}  // namespace qlm

/*
 * Builds both kinds of format button on one path: the letter overload turns its run into centred
 * rich text and hands that to the widget overload, which adds look, state, action and names.
 */
#include "app/kit/controls/format_button.h"

#include "app/kit/layout/stacks.h"

namespace qlm::ui {

namespace {
constexpr int leastFaceWidth = 14;
}  // namespace

Button formatButton(const FormatButton& button, QWidget* face) {
  // An overlay centres what it holds.
  const View centred = overlay(face).minWidth(leastFaceWidth);
  return pressable(centred, button.action)
      .look(looks::editorSubtle)
      .selected(button.on)
      .help(button.help)
      .label(button.help)
      .id(button.id);
}

Button formatButton(const FormatButton& button, const TextRun& face, Font font) {
  return formatButton(button, richText(TextRuns{face}).font(font).centered());
}

}  // namespace qlm::ui

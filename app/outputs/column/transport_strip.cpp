/*
 * Draws the strip of live controls: a group of panic segments that takes the spare width, and the
 * Advance button beside it. Both kinds of button go through commandButton, which sends the press
 * to the controller's perform and sets two identifiers. Their looks are read back from the
 * controller and its model, so a segment lights up because its command is held and not because it
 * was pressed. The ground is painted on a canvas behind the controls.
 */
#include <QPainter>

#include "app/kit/kit.h"
#include "app/outputs/column/column_parts.h"
#include "models/assistant/ui_elements.h"
#include "models/live/live_model.h"

namespace qlm {
using namespace ui;
namespace {

// Commands without a case get the Advance button's identifier. A command added to the panic group
// needs its own case here, or its segment would share that identifier.
const char* elementOf(QlmCommand command) {
  switch (command) {
    case QlmCommand::blank: return QlmUiElement::consoleBlank;
    case QlmCommand::logo: return QlmUiElement::consoleLogo;
    case QlmCommand::freeze: return QlmUiElement::consoleFreeze;
    default: return QlmUiElement::consoleNext;
  }
}

// Found by its element identifier, and from the outside by its command's.
View commandButton(OutputColumnController& controller, QlmCommand command, Button button) {
  // The box is there to carry the second identifier, because setting another on the button itself
  // would replace the first. The command is copied into the press, as it is a parameter of this
  // call.
  return box(button.onPress([&controller, command] { controller.perform(command); }).id(elementOf(command)))
      .id("action-" + QlmKeymap::binding(command).identifier);
}

// Label, help and key caption come from the keymap once, when the segment is built. Whether the
// command is held is asked anew through isHeld, which drives both the selection and the ink of the
// key caption.
View panicSegment(OutputColumnController& controller, QlmCommand command) {
  const QlmKeyBinding& binding = QlmKeymap::binding(command);
  const auto isHeld = [&controller, command] { return controller.isHeld(command); };
  const auto face =
      row({.spacing = 5, .align = Align::baseline}, text(binding.label).font(tokens::textBody, Weight::medium),
          text(QlmKeymap::caption(command), tokens::textMeta,
               [isHeld] { return isHeld() ? tokens::textPlaceholder : tokens::textChordFaint; })
              .mono());
  return commandButton(controller, command,
                       pressable(overlay(face))
                           .height(36)
                           .label(binding.label)
                           .help(binding.help)
                           .radius(tokens::radiusTag)
                           .selected(isHeld)
                           .ink(tokens::textPlaceholder)
                           .hoverInk(tokens::textSecondary)
                           .selectedInk(tokens::textPrimary)
                           .selectedFill(tokens::surfaceSelected));
}

View panicGroup(OutputColumnController& controller) {
  // The same list gives the number of columns and the segments, so the group stays on one row when
  // a command is added or removed.
  const auto& commands = OutputColumnController::panicCommands;
  return grid({.padding = 1, .columns = static_cast<int>(commands.size())},
              each(commands, [&](QlmCommand command) { return panicSegment(controller, command); }))
      .expandX()
      .id("output-column-panic")
      .radius(tokens::radiusTag)
      .gradient(tokens::gradientButton)
      .border(tokens::borderDivider);
}

View advanceButton(OutputColumnController& controller) {
  // One question decides gradient, fill, border and ink alike, so the button can't look half
  // ready. With something next the gradient shows and fill and border turn transparent; without it
  // there is no gradient, and the plain fill and the divider border take over.
  const auto hasNext = [&] { return controller.model->now.hasNext; };
  // An empty detail hides its line. Both the words and the visibility call this closure, so they
  // follow the same value.
  const auto detail = [&] { return controller.model->advance().detail; };
  const auto words =
      column(text([&] { return controller.model->advance().verb; }).font(tokens::textName).mono().id("advance-verb"),
             text(detail).font(tokens::textTag).id("advance-detail").visible([detail] { return !detail().isEmpty(); }));
  const auto chord = text(OutputColumnController::advanceChord())
                         .font(tokens::textTag)
                         .mono()
                         .rigid()
                         .id("advance-chord")
                         .padding({6, 2})
                         .radius(tokens::radiusTag)
                         .fill(tokens::surfaceKeyHint);
  // At the end it only looks spent: pressing it still does what the key does.
  return commandButton(
      controller, QlmCommand::next,
      pressable(row({.spacing = 6, .padding = {10, 0, 8, 0}}, words.expandX(), chord))
          .size(138, 46)
          .label("Advance")
          .help([&] { return controller.live.state.nextTakeReadout->value_or(""); })
          .radius(tokens::radiusTag)
          .gradient([hasNext] { return hasNext() ? std::optional(tokens::gradientGo) : std::nullopt; })
          .fill([hasNext] { return hasNext() ? transparent : tokens::surfaceCardHover; })
          .border([hasNext] { return hasNext() ? transparent : tokens::borderDivider; })
          .ink([hasNext] { return hasNext() ? tokens::textPrimary : tokens::textPlaceholder; }));
}

// Rounded at the bottom only, where it meets the corners of the column's card.
void drawGround(QPainter& painter, const QRect& rect) {
  // One less than the card's radius, because the column's card pads its content by 1: the curve in
  // here has to run inside the outer one.
  constexpr qreal radius = tokens::radiusCard - 1;
  // The surface starts one radius above the rectangle, so its upper curves lie outside and the top
  // edge stays straight. With a radius of 9 and a height of 60, it runs from -9 to 60 and its
  // upper corners are over by 0.
  drawSurface(painter, QRectF(rect).adjusted(0, -radius, 0, 0), {.fill = tokens::surfaceTitlebar, .radius = radius});
}

}  // namespace

View transportStripView(OutputColumnController& controller) {
  // The panic group expands and the Advance button hugs its own width, so a wider column gives the
  // extra room to the panic segments.
  const auto controls = row({.spacing = 11, .padding = {14, 11, 14, 13}}, panicGroup(controller), advanceButton(controller).hugX())
                            .id(QlmUiElement::consoleLiveControls)
                            .label("Live controls")
                            .role(QAccessible::ToolBar);
  // The ground comes first in the overlay, so that the hairline and the controls lie on top of it.
  // It is marked decorative because it has nothing to tell or to press.
  return overlay({.align = Align::fill, .justify = Align::fill}, canvas(drawGround).floating().decorative(),
                 column({.align = Align::fill}, divider(tokens::borderDivider).id("output-column-transport-hairline"), controls))
      .id("output-column-action-row");
}

}  // namespace qlm

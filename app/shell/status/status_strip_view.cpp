/*
 * Builds the strip as one row of views tied to the model. The output dots and the chips come from
 * model lists through forEach, keyed by id, while the phone chip comes from switchOn and the "All
 * clear" text watches the model through its visibility test. Presses on a chip go back to the
 * model with the chip's id, and a press on a dot runs the caller's onOpenOutputs. The handlers
 * hold the model by reference, so it must outlive the view.
 */
#include "app/shell/status/status_strip_view.h"

#include "app/kit/controls/button.h"
#include "app/kit/controls/graphics.h"
#include "app/kit/layout/dynamic.h"
#include "models/chrome/status_strip_model.h"
#include "platform/strings.h"

namespace qlm {
namespace {

using namespace ui;

// Chips 18 high in a strip of 24 leave 6 for the divider and the space above and below them.
constexpr int stripHeight = 24;
constexpr int chipHeight = 18;

// A state that is neither ok nor dropping falls through to red, so a state added to the enum shows
// as red until it gets a case here.
QColor colourOf(OutputDotState state) {
  if (state == OutputDotState::ok) return tokens::accentGreen;
  return state == OutputDotState::dropping ? tokens::accentAmber : tokens::accentRed;
}

View outputDot(const OutputDot& output, const Action& openOutputs) {
  // The caption is the accessible label as well as the visible text, so the state is told in words
  // and not by the dot's colour alone.
  const QString caption = joinNonEmpty({output.name, word(output.state)});
  return pressable(row({.spacing = 5, .padding = {6, 0}}, dot(colourOf(output.state), 6),
                       text(caption).font(tokens::textBody)),
                   openOutputs)
      .look(looks::quiet)
      .height(chipHeight)
      .radius(tokens::radiusBadge)
      .id(qformat("status-output-{}", output.id))
      .label(caption)
      .help("Screens");
}

View chipButtons(StatusStripModel& model, const StatusChip& chip) {
  const QString prefix = "status-chip-" + chip.id;
  // Both handlers copy the id, because the chip is a reference that may be gone by the time a
  // button is pressed.
  return row({.spacing = 2},
             button(chip.actionTitle, [&model, id = chip.id] { model.performAction(id); })
                 .look(looks::link)
                 .font(tokens::textBody, Weight::semibold)
                 .id(prefix + "-action"),
             iconButton(
                 "close", "Dismiss", [&model, id = chip.id] { model.dismissAction(id); }, 16, 8)
                 .id(prefix + "-dismiss"))
      .rigid();
}

// A chip with a button reports something done; the others, something wrong.
View statusChip(StatusStripModel& model, const StatusChip& chip) {
  // An empty action title is what marks a warning: it brings the icon and the amber colours. With
  // buttons the right padding drops from 7 to 2.
  const bool hasButton = !chip.actionTitle.isEmpty();
  return row({.spacing = 6, .padding = {7, 0, hasButton ? 2 : 7, 0}},
             hasButton ? nullptr : icon("warning", 9),
             text(chip.text).font(tokens::textBody).id("status-chip-" + chip.id).help(chip.text),
             hasButton ? chipButtons(model, chip) : nullptr)
      .height(chipHeight)
      .radius(tokens::radiusBadge)
      .fill(hasButton ? tokens::pageTag : tokens::stateWarnFill)
      .ink(hasButton ? tokens::textSecondary : tokens::accentAmberText)
      .entrance();
}

// Names the phone that drives the service and the way it is connected.
View phoneChipView(const PhoneChip& chip) {
  // Without a way the chip shows the bare name and no icon.
  const QString caption = chip.way ? chip.name + " · " + chip.way->text() : chip.name;
  return row({.spacing = 5, .padding = {7, 0}}, chip.way ? icon(chip.way->icon, 11) : nullptr,
             text(caption).font(tokens::textBody))
      .height(chipHeight)
      .radius(tokens::radiusBadge)
      .fill(tokens::pageTag)
      .ink(chip.isSlower() ? tokens::accentAmberText : tokens::textSecondary)
      .id("status-phone")
      .label(caption)
      .help(chip.isSlower() ? chip.name + " drives, over a slower way" : chip.name + " drives the service")
      .entrance();
}

}  // namespace

View statusStripView(StatusStripModel& model, const StatusStripSlots& slots) {
  // The action is copied out of the slots, since forEach may make dots after the caller's slots
  // have gone.
  const auto dots =
      forEach(row({.spacing = 2}), model.outputDots, &OutputDot::id,
              [open = slots.onOpenOutputs](const OutputDot& output) { return outputDot(output, open); });
  const auto chips = forEach(row({.spacing = 6}), model.chips, &StatusChip::id,
                             [&model](const StatusChip& chip) { return statusChip(model, chip); });
  const auto phone = switchOn([&model] { return model.phoneChip(); },
                              [](const std::optional<PhoneChip>& chip) { return chip ? phoneChipView(*chip) : nullptr; });
  const auto allClear = text("All clear", tokens::textBody, tokens::textPlaceholder)
                            .id("status-all-clear")
                            .padding({6, 0})
                            .visible([&model] {
                              // A dot hides the text even when its output is ok. A running
                              // collection job hides it too, though it adds nothing to this row,
                              // while a phone does not count and can stand beside it.
                              return model.outputDots->empty() && model.chips->empty() && !model.collectionJobActive();
                            });
  // The spacer parts the status on the left from the phone and the callers' widgets on the right.
  return column({.align = Align::fill}, divider(tokens::pageLine),
                row({.spacing = 8, .padding = {8, 0}}, allClear, dots, chips, spacer(), phone, slots.accessory,
                    slots.updateChip, slots.trashButton)
                    .expandY())
      .id("status-strip")
      .role(QAccessible::StatusBar)
      .height(stripHeight)
      .hugY()
      .fill(tokens::surfaceSubbar);
}

}  // namespace qlm

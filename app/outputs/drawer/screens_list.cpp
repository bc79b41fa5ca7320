/*
 * Builds the drawer's list of outputs, with the ways to add one and the switch for this Mac's own
 * screen below it. Adding goes through one shared menu, opened either from the general button,
 * which passes no screen, or from the row of a spare screen, which passes that screen. The switch
 * does not set the model directly: it asks the gate, and the gate's state decides whether the
 * confirmation appears beneath it. The model and the gate are held by reference and must outlive
 * the view.
 */
#include "app/kit/kit.h"
#include "app/kit/layout/master_detail.h"
#include "app/outputs/drawer/drawer_parts.h"
#include "models/outputs/displays/this_macs_display_gate.h"

namespace qlm {
using namespace ui;
namespace {

// Gives a screen a job; without a screen the new output has none yet.
Button addScreenMenu(OutputSettingsModel& model, const std::optional<pb::ScreenIdentity>& screen,
                     DropdownAlignment alignment, QWidget* face) {
  // The screen is copied, since the menu runs this long after the caller's reference, which may be
  // to a temporary, has gone.
  const auto add = [&model, screen](pb::OutputKind kind) { model.addOutput(kind, screen); };
  return pressable(face).menu([add] { return jobItems("outputs-add-", std::nullopt, add); }, alignment);
}

View addScreenButton(OutputSettingsModel& model) {
  const auto face = row({.spacing = 6, .justify = Align::center}, icon("add"),
                        text("Add screen").font(tokens::textName, Weight::medium));
  return addScreenMenu(model, std::nullopt, DropdownAlignment::leading, face)
      .id("outputs-add")
      .label("Add screen")
      .height(34)
      .margin({0, 4, 0, 0})
      .radius(tokens::radiusCard)
      .ink(DrawerStyle::secondary)
      .hoverFill(tokens::pageHover)
      .border(DrawerStyle::dashed)
      .dashed();
}

View spareScreenRow(OutputSettingsModel& model, const pb::ScreenIdentity& screen) {
  // Read once, when the row is built. An empty detail hides its line, so the name stands alone.
  const QString size = ScreensPanel::unusedScreenDetail(screen);
  const auto use = text("Use", tokens::textRowTitle, DrawerStyle::primary, Weight::medium).padding({12, 0});
  return row({.spacing = 8, .padding = {8, 4}},
             column({.spacing = 1},
                    text(screenWord(screenLabel(screen)), tokens::textName, DrawerStyle::primary, Weight::medium),
                    text(size, tokens::textBody, DrawerStyle::tertiary).visible(!size.isEmpty())),
             spacer(8),
             addScreenMenu(model, screen, DropdownAlignment::trailing, use)
                 .id("outputs-add-on-screen")
                 .label("Use this screen")
                 .help("Choose what this screen shows")
                 .height(26)
                 .rigid()
                 .radius(capsule)
                 .fill(DrawerStyle::track)
                 .hoverFill(DrawerStyle::rowHover));
}

View spareScreensSection(OutputSettingsModel& model) {
  // Worked out afresh at each call from the screens and the output rows, so a screen leaves the
  // list once the model counts it as used.
  const auto spare = [&] { return spareScreens(model.screens(), model.rows()); };
  // By their bytes, so that an open menu outlasts a change to some other output.
  const auto identities = [spare] {
    std::string bytes;
    // Joins the serialized screens in order. With A and B spare the key is A's bytes then B's;
    // giving B an output leaves A's alone, so the key changes and the section is rebuilt.
    for (const auto& screen : spare()) bytes += screen.SerializeAsString();
    return bytes;
  };
  // The key serves just to detect a change; the screens themselves are read again through spare.
  // It is captured by copy because this callback runs after the function has returned.
  return switchOn(identities, [&model, spare](const std::string&) -> QWidget* {
    // With no spare screen there is no view at all, so the heading goes as well.
    if (spare().empty()) return nullptr;
    return column({.spacing = 3, .align = Align::fill}, masterHeading("Plugged in, not used"),
                  each(spare(), [&](const pb::ScreenIdentity& screen) { return spareScreenRow(model, screen); }));
  });
}

// The buttons only report to the gate. The confirmation shows by the gate's
// isAwaitingConfirmation, so it has no closing step of its own.
View takeoverConfirmation(ThisMacsDisplayGate& gate) {
  const QString warning = worded(
      "This screen is mirrored to another, so the audience sees whatever is on it. Turning this on covers your own "
      "window here with the audience picture. Press ⌥⌘O, or pick “Stop Using This Mac’s Screen” from the Quillmere "
      "menu, to get it back.");
  return column({.spacing = 6, .padding = 8}, text(warning, tokens::textBody, DrawerStyle::secondary).wrap(),
                row({.spacing = 8}, button("Cancel", [&] { gate.cancel(); }).id("output-menu-bar-screen-cancel"),
                    button("Use This Screen", [&] { gate.confirm(); }).id("output-menu-bar-screen-confirm")))
      .id("output-menu-bar-screen-confirmation")
      .radius(tokens::radiusCard)
      .fill(DrawerStyle::card);
}

View thisMacsDisplay(OutputSettingsModel& model, ThisMacsDisplayGate& gate) {
  const QString title = worded("Also use this Mac’s screen");
  return column({.spacing = 4, .align = Align::fill},
                row({.spacing = 8, .padding = {6, 0}}, text(title, tokens::textName, DrawerStyle::primary, Weight::medium),
                    spacer(8),
                    toggle(model.includeMenuBarScreen, [&](bool on) { gate.request(on); })
                        .id("output-include-menu-bar-screen")
                        .label(title))
                    .minHeight(32)
                    .help("Shows the audience picture on the screen with the menu bar as well as on the others"),
                when(gate.isAwaitingConfirmation, [&] { return takeoverConfirmation(gate); }))
      .visible([&] { return model.showsThisMacsScreenSwitch(); });
}

View rule() { return divider(DrawerStyle::divider).margin({0, 10}); }

}  // namespace

View screensList(OutputSettingsModel& model, ThisMacsDisplayGate& gate) {
  // Rows are keyed by the output's id, which ties a view to its output rather than to its place in
  // the list.
  const auto outputs = forEach(column({.spacing = 3, .align = Align::fill}), model.rows, &OutputRow::id,
                               [&](const Published<OutputRow>& output) { return outputListRow(model, output); });
  return column({.spacing = 3, .padding = 10, .align = Align::fill}, outputs, addScreenButton(model),
                spareScreensSection(model), rule(), coverSection(model.covers).margin({6, 0}), rule(),
                thisMacsDisplay(model, gate));
}

}  // namespace qlm

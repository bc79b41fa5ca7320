/*
 * Builds the gear, the popover it opens and the two pickers that the settings pane shares. Nothing
 * here stores a setting: labels, selections and visibility are read from the Listen model through
 * closures, and a control answers by calling the model. Whether the panel is open lives in a state
 * the caller passes in, which the gear, the settings link and the popover's own closing all write.
 * The closures hold the model by reference, so it must outlive these views.
 */
#include "app/listen/listen_panel.h"

#include "app/kit/kit.h"
#include "app/kit/theme/listen_style.h"
#include "app/listen/listen_blocks.h"
#include "models/listen/listen_model.h"

namespace qlm {

using namespace ui;

namespace {

constexpr int panelWidth = 300;
constexpr int gearSide = 30;

// A pause still counts as on, so the switch stays on and the settings keep full strength while
// Listen is paused.
bool isOn(const ListenModel& listen) { return listen.isEnabled() || listen.isPaused(); }

View panelHeader(ListenModel& listen) {
  return row({.spacing = 8},
             column({.spacing = 2}, text(ListenModel::listenTitle, 12, ListenStyle::primary, Weight::semibold),
                    text([&listen] { return listen.panelStatus().text; }, 11,
                         [&listen] {
                           return listen.panelStatus().isAttention ? ListenStyle::attentionText : ListenStyle::tertiary;
                         })
                        .wrap()
                        .id("listen-panel-status"))
                 .expandX(),
             toggle([&listen] { return isOn(listen); }, [&listen](bool on) { listen.setListening(on); })
                 .label(ListenModel::listenTitle)
                 .ink(ListenStyle::listening)
                 .id("listen-panel-switch"));
}

// The selection is read from `isCloudOn` and not from the click, so what `setCloud` returns can be
// dropped here: the control shows what the model holds.
View routePicker(ListenModel& listen) {
  return segmented<bool>({{true, ListenModel::cloudChoiceTitle, "listen-panel-route-cloud"},
                          {false, worded(ListenModel::localChoiceTitle), "listen-panel-route-local"}},
                         listen.isCloudOn, [&listen](bool cloud) { std::ignore = listen.setCloud(cloud); })
      .expandX()
      .label("Route")
      .id("listen-panel-route");
}

View quotesGroup(ListenModel& listen) {
  return column({.spacing = 6, .align = Align::fill},
                text(ListenModel::quotesTitle, 11, ListenStyle::secondary, Weight::semibold), listenQuotesPicker(listen),
                text([&listen] { return ListenModel::sensitivityNote(listen.sensitivity()); }, 11, ListenStyle::faint)
                    .wrap()
                    .id("listen-quotes-note"));
}

// Switched off, the group fades to 0.4, but that changes only its look: nothing here disables the
// controls, so a route or microphone can be chosen before Listen is turned on. The cloud time is
// optional, and its text falls back to an empty string because the closure may be read while the
// line is hidden.
View settingsGroup(ListenModel& listen) {
  return column({.spacing = 12, .align = Align::fill}, routePicker(listen), listenSourcePicker(listen).expandX(),
                quotesGroup(listen),
                text([&listen] { return listen.cloudTimeText().value_or(QString()); }, 11, ListenStyle::tertiary)
                    .visible([&listen] { return listen.cloudTimeText().has_value(); })
                    .id("listen-panel-cloud-time"))
      .opacity(animated([&listen] { return isOn(listen) ? 1.0 : 0.4; }));
}

}  // namespace

View listenPanelView(ListenModel& listen, Action close) {
  const auto settingsLink =
      button(ListenModel::settingsLinkTitle,
             [&listen, close] {
               // Closes the panel before the settings open, so that the popover does not stay over
               // them. `close` is captured by copy because the click comes long after this
               // function has returned.
               close();
               listen.openSettings();
             })
          .look(ButtonLook{.font = {12}, .normal = {.ink = tokens::accentBlueText}, .hovered = {.ink = tokens::textLink}})
          .cursor(Qt::PointingHandCursor)
          .id("listen-panel-settings");
  return column({.spacing = 12, .padding = 14, .align = Align::fill}, panelHeader(listen), settingsGroup(listen),
                row(spacer(), settingsLink))
      .width(panelWidth)
      .onShown([&listen](bool shown) {
        // Asks for the inputs on each showing, so the microphone menu does not rest on a list from
        // an earlier one. Hiding asks for nothing.
        if (shown) listen.listInputs();
      })
      .id("heard-menu-panel");
}

// The later `size` replaces the 22 points that `listenIconButton` sets. A click flips `open`,
// while the panel's `close` and the popover's `onClose` both set it to false, so doing both in one
// closing is harmless. `onClose` is needed for a click outside: without it `open` would stay true
// and the next click on the gear would only clear it.
Button listenGearButton(ListenModel& listen, const State<bool>& open) {
  return listenIconButton("listen-settings", ListenModel::settingsLinkTitle, "heard-menu", [open] { open.set(!open()); })
      .size(gearSide)
      .popoverWhile(open, [&listen, open] { return listenPanelView(listen, [open] { open.set(false); }); },
                    {.id = "listen-panel",
                     .alignment = DropdownAlignment::trailing,
                     .placement = DropdownPlacement::above,
                     .onClose = [open] { open.set(false); }});
}

Button listenSourcePicker(ListenModel& listen) {
  // Three cases: with no inputs the face gives the no-input reason, with inputs but none in use it
  // is empty, and otherwise it is the title of the one in use.
  const auto current = [&listen] {
    if (listen.sources().empty()) return ListenStatusText::reason(pb::ListenStatus::REASON_NO_INPUT);
    const auto shown = listen.source();
    return shown ? shown->title : QString();
  };
  const auto choices = [&listen] {
    MenuItems items;
    const auto shown = listen.source();
    for (int index = 0; const ListenSource& source : listen.sources()) {
      // The identifier follows the position in the list, from listen-source-0, so it does not name
      // a device for good. The source is captured by copy because the loop's reference may be gone
      // when the item runs. With no source in use the optional equals none of them, and no item is
      // checked.
      items.push_back({.title = source.title,
                       .run = [&listen, source] { listen.chooseSource(source); },
                       .id = QString("listen-source-%1").arg(index++),
                       .isChecked = shown == source});
    }
    return items;
  };
  return menuPicker(current, choices)
      .enabled([&listen] { return !listen.sources().empty(); })
      .label(ListenModel::microphoneTitle)
      .id("listen-settings-microphone");
}

View listenQuotesPicker(ListenModel& listen) {
  std::vector<Choice<QString>> levels;
  for (const char* level : ListenModel::sensitivityLevels) {
    // The level string is the value that is compared and stored; the title is only shown. The
    // identifier is built from the level too, so renaming a level changes both.
    levels.push_back({level, ListenModel::sensitivityTitle(level), QString("listen-quotes-") + level});
  }
  return segmented<QString>(std::move(levels), listen.sensitivity,
                            [&listen](const QString& level) { std::ignore = listen.chooseSensitivity(level); })
      .expandX()
      .label(ListenModel::quotesTitle)
      .id("listen-quotes");
}

}  // namespace qlm

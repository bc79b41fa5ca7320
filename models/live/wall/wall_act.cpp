/*
 * Decides what the title bar's button does, what it says and whether it needs a second press.
 * wallActFor() picks the act from the wall's state and the open and live playlists, and the label,
 * tooltip and element functions then describe that act. WallActArm::press() either hands the act
 * back to be performed or, for those in needsArm(), remembers it with its target and waits for the
 * same press again. The remembered press and its expiry timer are cleared together in cancel().
 */
#include "models/live/wall/wall_act.h"

#include <algorithm>
#include <utility>

#include "models/assistant/ui_elements.h"
#include "platform/strings.h"

namespace qlm {

QString word(WallState state) {
  switch (state) {
    case WallState::noScreens: return "NO SCREENS";
    case WallState::dark: return "DARK";
    case WallState::logo: return "COVER";
    case WallState::live: return "LIVE";
    case WallState::blank: return "BLACK";
    case WallState::frozen: return "FROZEN";
  }
  // Getting here is undefined behaviour, so a new state needs its own case in this switch and in
  // wallActFor().
  std::unreachable();
}

// The logo doesn't count, even with a playlist live behind it.
bool carriesService(WallState state) {
  return state == WallState::live || state == WallState::blank || state == WallState::frozen;
}

WallAct wallActFor(WallState state, std::uint64_t browsed, std::uint64_t live) {
  // Also true when nothing is live: open 7 and live 0 counts as another, so the cases below still
  // check live before offering a switch.
  const bool anotherIsOpen = browsed != 0 && browsed != live;
  switch (state) {
    case WallState::noScreens: return WallAct::setUpOutputs;
    case WallState::dark: return browsed != 0 ? WallAct::goLive : WallAct::showLogo;
    case WallState::logo:
      if (!anotherIsOpen) return WallAct::hideLogo;
      // Under the logo, open 7 with live 8 switches, and open 7 with nothing live goes live.
      return live != 0 ? WallAct::switchPlaylist : WallAct::goLive;
    case WallState::live: return anotherIsOpen && live != 0 ? WallAct::switchPlaylist : WallAct::goDark;
    // A blank or a freeze has to be released first, whichever playlists are open or live.
    case WallState::blank: return WallAct::releaseBlank;
    case WallState::frozen: return WallAct::releaseFreeze;
  }
  std::unreachable();
}

QString label(WallAct act) {
  switch (act) {
    case WallAct::setUpOutputs: return "Set up outputs…";
    case WallAct::showLogo: return "Show logo";
    case WallAct::goLive: return "Go live";
    case WallAct::hideLogo: return "Hide logo";
    case WallAct::goDark: return "Go dark";
    case WallAct::switchPlaylist: return "Switch playlist";
    case WallAct::releaseBlank: return "Release blank";
    case WallAct::releaseFreeze: return "Release freeze";
  }
  std::unreachable();
}

// Acts that are never armed fall back to their plain label. An act added to needsArm() shows no
// sign of waiting unless it gets words here.
QString armedLabel(WallAct act) {
  if (act == WallAct::goDark) return "Confirm: go dark";
  return act == WallAct::switchPlaylist ? "Confirm switch" : label(act);
}

QString uiElement(WallAct act) {
  if (act == WallAct::showLogo) return "console-logo";
  return act == WallAct::goDark ? QlmUiElement::consoleGoDark : QlmUiElement::consoleGoLive;
}

bool needsArm(WallAct act) { return act == WallAct::goDark || act == WallAct::switchPlaylist; }

// Going dark counts too, by way of needsArm(), although it ends the live playlist and its tooltip
// names that one.
bool targetsBrowsedPlaylist(WallAct act) { return act == WallAct::goLive || needsArm(act); }

QString tooltip(WallAct act, const QString& browsedName, const QString& liveName) {
  switch (act) {
    case WallAct::setUpOutputs: return "Add an output to reach the room";
    case WallAct::showLogo: return "Put the logo on every screen";
    case WallAct::goLive:
      return browsedName.isEmpty() ? "Go live" : qformat("Put “{}” on the wall", browsedName);
    case WallAct::hideLogo: return "Take the logo down";
    case WallAct::goDark:
      return (liveName.isEmpty() ? "End the show" : qformat("Take “{}” off the wall", liveName)) +
             ": the wall goes to the logo, or black";
    case WallAct::switchPlaylist:
      return "Replace the live playlist" +
             (browsedName.isEmpty() ? QString() : qformat(" with “{}”", browsedName));
    case WallAct::releaseBlank: return "Bring the service back on the wall";
    case WallAct::releaseFreeze: return "Let the wall move again";
  }
  std::unreachable();
}

QStringList everyWallActLabel() {
  using enum WallAct;
  QStringList labels;
  // This list is kept by hand and the compiler won't miss an act left out of it. Armed labels are
  // included because they can be the wider ones.
  for (const WallAct act :
       {setUpOutputs, showLogo, goLive, hideLogo, goDark, switchPlaylist, releaseBlank, releaseFreeze}) {
    labels << label(act) << armedLabel(act);
  }
  return labels;
}

std::optional<WallActBand> WallActBand::band(std::uint64_t browsed, std::uint64_t onAir, const QString& name,
                                             WallState state) {
  if (browsed == 0) return std::nullopt;
  // The open playlist may be the live one and still not be on air, as when the logo covers it.
  return WallActBand{name, browsed == onAir && carriesService(state)};
}

std::optional<QString> WallActBand::tag() const {
  if (!isOnAir) return std::nullopt;
  return "● ON AIR";
}

// A press for another act or target doesn't confirm the pending one; it replaces it and the time
// starts again.
std::optional<WallAct> WallActArm::press(WallAct act, std::uint64_t target) {
  if (needsArm(act) && !isArmed(act, target)) {
    expiry_.start(window, [this] { cancel(); });
    armed = Armed{act, target, clock_.nowNs()};
    return std::nullopt;
  }
  // Cleared before answering, so a further press has to arm again. An act that needs no arming
  // also drops whatever was pending.
  cancel();
  return act;
}

bool WallActArm::isArmed(WallAct act, std::uint64_t target) const {
  // The time left is checked first: it is 0 when nothing is armed, which keeps armed()-> from
  // reading an empty value. It also refuses a late press if the timer hasn't fired yet.
  return remaining() > 0 && armed()->act == act && armed()->target == target;
}

double WallActArm::remaining() const {
  if (!armed()) return 0;
  const Seconds passed = std::chrono::nanoseconds(clock_.nowNs() - armed()->atNs);
  // After 1.5 s of the 3 s window this gives 0.5. The floor at 0 covers the moment between the
  // window's end and the timer firing.
  return std::max(1 - passed / window, 0.0);
}

void WallActArm::follow(WallAct act, std::uint64_t target) {
  // The same act and target leave the time running instead of restarting it.
  if (!isArmed(act, target)) cancel();
}

void WallActArm::cancel() {
  expiry_.cancel();
  armed = std::nullopt;
}

}  // namespace qlm

/*
 * Connects the live state and the output settings to the title bar's pill and button. The
 * constructor's watch keeps the armed act in step with the current act and target and runs the
 * tickers only while something on show depends on time. The getters work everything out anew at
 * each call, from pill to act to target. A press goes through the arm, which hands back an act
 * just when it is due.
 */
#include "models/outputs/wall_controls.h"

#include "models/live/live_model.h"
#include "models/outputs/output_settings_model.h"
#include "platform/strings.h"

namespace qlm {

// A running timer is left alone, so repeated calls from the watch do not keep putting off the next
// tick.
void WallControls::Ticker::runWhile(bool wanted) {
  if (!wanted) return timer.cancel();
  if (!timer.isActive()) timer.repeat(interval, [this] { ticks.notify(); });
}

WallControls::WallControls(LiveModel& live, const OutputSettingsModel& outputSettings, Scheduler& scheduler)
    : live_(live),
      outputSettings_(outputSettings),
      arm_(scheduler),
      armTicker_{Seconds(1.0 / 30), Timer(scheduler)},
      elapsedTicker_{Seconds(1), Timer(scheduler)} {
  watch(this, [this] {
    // Follows first, so that the ticker below is decided by the arm's updated state.
    arm_.follow(act(), target());
    armTicker_.runWhile(isArmed());
    elapsedTicker_.runWhile(pill().state == WallState::live);
  });
}

WallPill WallControls::pill() const {
  const LiveState& state = live_.state;
  return WallPill::pill(state.override(), state.isFrozen(), state.isServiceOnWall(), outputSettings_.rows());
}

QString WallControls::countLine() const {
  // Elapsed time moves on without any state being published, so readers also subscribe to the
  // one-second tick.
  elapsedTicker_.ticks.track();
  const WallPill shown = pill();
  // Time on air counts in the live state alone; in other states the line has at most the count.
  const auto elapsed = shown.state == WallState::live ? live_.state.liveElapsed() : std::nullopt;
  const QString parts = joinNonEmpty({shown.countText().value_or(""), elapsed.and_then(wallElapsedText).value_or("")});
  return parts.isEmpty() ? parts : "· " + parts;
}

std::vector<WallPillMenuEntry> WallControls::menu() const { return WallPill::menu(outputSettings_.rows()); }

WallAct WallControls::act() const { return live_.transport.wallAct(pill().state); }

QString WallControls::tooltip() const { return qlm::tooltip(act(), live_.catalogue.currentPlaylistName(), live_.catalogue.livePlaylistName()); }

bool WallControls::isArmed() const { return arm_.isArmed(act(), target()); }

double WallControls::armRemaining() const {
  armTicker_.ticks.track();
  return isArmed() ? arm_.remaining() : 0;
}

void WallControls::press() {
  // An empty result means that nothing is to be performed now, as when this press has just armed
  // the act.
  const auto due = arm_.press(act(), target());
  if (due == WallAct::setUpOutputs) {
    onOpenOutputs();
  } else if (due) {
    live_.transport.perform(*due);
  }
}

bool WallControls::disarm() {
  // Read before cancel, which would otherwise clear the answer.
  const bool wasArmed = arm_.armed->has_value();
  arm_.cancel();
  return wasArmed;
}

void WallControls::pick(WallPillMenuAction action) {
  switch (action) {
    case WallPillMenuAction::openOutputs: onOpenOutputs(); break;
    case WallPillMenuAction::showLogo: live_.transport.showLogo(); break;
    // Drops an armed act first, so that it does not outlast the change to dark.
    case WallPillMenuAction::goDark:
      disarm();
      live_.transport.goDark();
      break;
    // These entries are there to be read, so picking one does nothing.
    case WallPillMenuAction::separator:
    case WallPillMenuAction::note: break;
  }
}

std::uint64_t WallControls::target() const { return live_.transport.wallActTarget(act()); }

}  // namespace qlm

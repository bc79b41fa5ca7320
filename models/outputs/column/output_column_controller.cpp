/*
 * Composes the column's model from the output settings, the live state and the timers, and
 * composes it again when something it has read changes. Clicks go the other way, to the live
 * transport, the timers, the output settings or the callbacks that the owner sets. While the
 * column is shown, one timer reads the mirror and asks for frames, and a second one moves the
 * clocks, but only when there is a video or a countdown to move. `setShown` starts and ends both.
 */
#include "models/outputs/column/output_column_controller.h"

#include <algorithm>

#include "models/commands/held_commands.h"
#include "models/live/countdown/console_timers_model.h"
#include "models/live/live_model.h"
#include "models/outputs/output_settings_model.h"
#include "platform/strings.h"

namespace qlm {

QString OutputColumnController::advanceChord() {
  const auto& chords = QlmKeymap::binding(QlmCommand::next).chords;
  const auto space = std::ranges::find(chords, QlmKey::space, &QlmKeyChord::key);
  // Space wins wherever it stands in the list. Without it the first chord is taken, so the command
  // must have at least one.
  return chordCaption(space == chords.end() ? chords.front() : *space);
}

OutputColumnController::OutputColumnController(OutputSettingsModel& outputSettings, LiveModel& live,
                                               ConsoleTimersModel& timers, LiveMirrorSource& mirrorSource,
                                               Scheduler& scheduler)
    : outputSettings(outputSettings),
      live(live),
      timers_(timers),
      mirrorSource_(mirrorSource),
      clock_(scheduler),
      liveFrameTimer_(scheduler),
      transportTimer_(scheduler) {
  // A new model can bring or take away the video or countdown that needs ticks, so the timer is
  // settled again at each change.
  model.onChange(this, [this] { syncTransportTimer(); });
  watch(this, [this] {
    OutputColumnModel next = compose();
    // `output` points into `next`, so its id has to be copied out before `next` is moved into
    // `model`.
    const OutputRow* output = next.watched();
    watched_ = output ? std::optional(output->id) : std::nullopt;
    model = std::move(next);
  });
}

void OutputColumnController::setShown(bool shown) {
  // The frame timer doubles as the record of whether the column is shown, so a repeated call with
  // the same value changes nothing.
  if (shown == liveFrameTimer_.isActive()) return;
  if (shown) {
    requestFrames();
    liveFrameTimer_.repeat(LiveFrames::refreshInterval, [this] {
      // The mirror is read first, because `requestFrames` decides by the fresh result whether the
      // big picture still needs a frame.
      tickMirror();
      requestFrames();
    });
  } else {
    liveFrameTimer_.cancel();
    mirrorSource_.mirror(std::nullopt, 0);
    // With the old reading gone, a column shown again needs two new readings before its mirror can
    // count as live.
    mirrorReading_.reset();
    mirrorIsLive_ = false;
  }
  // This comes last because it asks the frame timer whether the column is on screen.
  syncTransportTimer();
}

QImage OutputColumnController::picture() const {
  const auto output = watchedId();
  if (!output) return {};
  // A live mirror implies a reading, so the dereference holds. The ids are compared because after
  // a new pick the mirror is still that of the former output until the next tick.
  const bool mirrorsIt = mirrorIsLive_() && mirrorReading_->output == *output;
  const QImage mirrored = mirrorsIt ? mirrorSource_.mirrorPicture() : QImage();
  return mirrored.isNull() ? outputSettings.liveFrames.picture(*output) : mirrored;
}

std::optional<TransportReadout> OutputColumnController::transportReadout() const {
  // The model does not change merely because time passes, so the reader also subscribes to the
  // ticks. Without this the time would stand still between two changes of the model.
  transportTicks_.track();
  return model->transport().transform([this](const auto& video) { return video.readout(clock_.nowNs()); });
}

std::optional<CountdownFace> OutputColumnController::countdownFace() const {
  transportTicks_.track();
  return model->now.countdown.transform(
      [this](const auto& row) { return CountdownFace::of(row, clock_.wallNow()); });
}

bool OutputColumnController::isHeld(QlmCommand panicCommand) const {
  return isCommandHeld(live.state, panicCommand);
}

std::vector<LobbyMenuEntry> OutputColumnController::lobbyEntries() const {
  return lobbyMenu(live.catalogue.playlists(), live.transport.announcementPlaylistId());
}

void OutputColumnController::clearLayer(pb::LayerKind layer) const {
  if (const auto command = clearCommand(layer)) perform(*command);
}

void OutputColumnController::clearStageMessage() const { live.transport.clearStageMessage(); }

void OutputColumnController::fix(const NeedsHandRow& row) const {
  using enum NeedsHandRow::Kind;
  // These actions belong to the button titles in `wordsOf`, so a change to one of them needs the
  // matching change there.
  switch (row.kind) {
    case outputUnplugged:
    case noOutputs: onOpenOutputs(); break;
    case mediaMissing: onLocateMedia(row.media); break;
    case layerOffOutput:
    case playingBehind: clearLayer(row.layer); break;
    case countdownStopped: timers_.resume(row.timer); break;
  }
}

void OutputColumnController::pick(const LobbyMenuEntry& entry) const {
  switch (entry.action) {
    case LobbyAction::nominate: live.transport.setAnnouncementPlaylist(entry.playlist); break;
    case LobbyAction::next: live.transport.announcementNext(); break;
    case LobbyAction::stop: perform(QlmCommand::announcementStop); break;
    case LobbyAction::note: break;
  }
}

void OutputColumnController::pressTransport(const TransportPress& press) const {
  // The transport is worked out at the moment of the press, so the press goes to the layer whose
  // video the watched output carries now.
  if (const auto video = model->transport()) {
    live.transport.mediaTransport(video->playhead.layer, press, video->playhead.isSlideAudio);
  }
}

void OutputColumnController::pressPlayPauseKey(PlayPauseKey key) const {
  const auto video = model->transport();
  // A key that asks for what the video already does yields no press: pause on a paused video sends
  // nothing.
  if (const auto press = video ? video->press(key) : std::nullopt) pressTransport(*press);
}

void OutputColumnController::scrubTransport(double fraction) const {
  const auto video = model->transport();
  if (const auto target = video ? video->seekTarget(fraction) : std::nullopt) {
    pressTransport(Transport::SeekTo{*target});
  }
}

void OutputColumnController::toggleSound() const {
  // Sound is a setting of the watched output and not of the video, so the switch outlasts the
  // video that was playing.
  if (const auto video = model->transport())
    outputSettings.configure(video->output, {.audio = !video->audio});
}

void OutputColumnController::clearVideo() const {
  if (const auto video = model->transport()) clearLayer(video->playhead.layer);
}

void OutputColumnController::toggleCountdown() const {
  if (model->now.countdown) timers_.toggle(model->now.countdown->timer);
}

void OutputColumnController::addMinute() const {
  if (model->now.countdown) timers_.addMinute(model->now.countdown->timer);
}

OutputColumnModel OutputColumnController::compose() const {
  const LiveState& state = live.state;
  OutputColumnModel next{
      .outputs = outputSettings.rows(),
      .watching = watching_(),
      .override = state.override(),
      .liveLayers = state.layers(),
      .slideAudio = state.slideAudio(),
      .stageMessage = state.stageMessage->transform([](const auto& message) { return qs(message.text()); }),
      .now = NowSource::from(live, timers_.rows())};
  for (const pb::NeedsHand& reported : state.needsHand()) {
    // A report of an unknown kind is skipped and the others still get their rows.
    if (const auto row = NeedsHandRow::from(reported)) next.needsHand.push_back(*row);
  }
  return next;
}

std::optional<std::uint64_t> OutputColumnController::watchedId() const { return watched_(); }

void OutputColumnController::syncTransportTimer() {
  const bool isOnScreen = liveFrameTimer_.isActive();
  if (!isOnScreen || !(model->now.countdown || model->transport())) return transportTimer_.cancel();
  // A running timer is left alone. Starting it again at every change of the model could put off
  // its tick for as long as changes come faster than the interval.
  if (transportTimer_.isActive()) return;
  // The readers may hold a time from before the timer last stopped, so they are refreshed at once
  // and not only after the first 0.25 s.
  transportTicks_.notify();
  transportTimer_.repeat(transportInterval, [this] { transportTicks_.notify(); });
}

// A mirror counts as live only once its count of frames has been seen to grow.
void OutputColumnController::tickMirror() {
  const auto output = watchedId();
  const auto mirror = mirrorSource_.mirror(output ? outputSettings.presentedScreen(*output) : std::nullopt,
                                           qRound(pictureWidth_));
  // The old reading is taken out before the new one is stored, so a tick without an output or a
  // mirror leaves none behind, and the tick after it has nothing to compare with.
  const auto previous = std::exchange(mirrorReading_, std::nullopt);
  if (output && mirror) mirrorReading_ = {*output, mirror->framesShown};
  // Counts are compared only within one output. Going from output 1 at 500 frames to output 2 at
  // 900 is no growth, so the mirror is not live until a later tick sees output 2 move on.
  mirrorIsLive_ = previous && mirrorReading_ && previous->output == mirrorReading_->output &&
                  LiveMirror::isLive(previous->framesShown, mirrorReading_->framesShown);
}

void OutputColumnController::requestFrames() {
  LiveFrames& frames = outputSettings.liveFrames;
  // While the mirror is live it supplies the big picture, so no hero frame is claimed. The other
  // pictures are refreshed either way.
  frames.claimHeroFrame(mirrorIsLive_() ? std::nullopt : watchedId(), pictureWidth_);
  frames.refreshLiveFrames(model->drawnOutputs());
}

}  // namespace qlm

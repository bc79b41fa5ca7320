/*
 * Plays the model's shown file through the playback it is a client of, and keeps its own playhead
 * beside it. Commands move the playhead and the playback together through moveTo; the playback
 * reports back through notePlayhead and noteEnded. Reaching the out point or the end of the file
 * while playing leads to reachedOut, which loops or stops. The trim points and the length are read
 * from the model at each use, so the model must set them before it calls rewindTo.
 */
#include "models/media/editor/media_editor_player.h"

#include <algorithm>
#include <cmath>

#include "models/media/editor/media_editor_model.h"
#include "platform/clock_text.h"

namespace qlm {

// The position is a plain number, so readers are registered by hand here and told by setPlayhead
// when a change is worth showing.
std::uint64_t MediaEditorPlayer::playheadNs() const {
  playheadChanges_.track();
  return playheadNs_;
}

std::uint64_t MediaEditorPlayer::currentPlayheadNs() const {
  const auto now = isPlaying() ? playback().currentTimeNs() : std::nullopt;
  if (!now) return playheadNs();
  // The player may have run slightly past the out point before it is stopped; views see the out
  // point instead.
  return isAtOrPastOut(*now) ? editor_.outNs() : *now;
}

double MediaEditorPlayer::transportFraction() const {
  const auto duration = static_cast<double>(editor_.durationNs());
  return duration == 0 ? 0 : std::min(static_cast<double>(currentPlayheadNs()) / duration, 1.0);
}

QString MediaEditorPlayer::timeText() const {
  const QString elapsed = clockText(playheadNs());
  // The catalogue has no length for some containers that play well here, such as Matroska.
  if (editor_.playsLocally() && editor_.durationNs() == 0) return elapsed;
  return elapsed + " / " + clockText(editor_.durationNs());
}

void MediaEditorPlayer::togglePlay() {
  if (!editor_.playsLocally()) return;
  if (isPlaying()) {
    // Must come before isPlaying is cleared, since the player is asked for its time only while
    // playing.
    catchUpPlayhead();
    isPlaying = false;
    playback().pause();
    return;
  }
  // With trim points at 5 s and 20 s, a playhead at 12 s resumes there, while one at 2 s or 20 s
  // starts again at 5 s.
  if (playheadNs_ < editor_.inPointNs() || isAtOrPastOut(playheadNs_)) moveTo(editor_.inPointNs());
  // A sound has nothing else to show; a video stays silent until it is asked.
  if (editor_.isAudio()) setUnmuted(true);
  isPlaying = true;
  followOutPoint();
  playback().play();
}

void MediaEditorPlayer::toggleUnmute() {
  if (editor_.isClip()) setUnmuted(!isUnmuted());
}

void MediaEditorPlayer::seekPreview(std::uint64_t ns) {
  // Limited by the file's length and not by the trim points, so the parts cut off can still be
  // looked at. Without a known length there is no seeking.
  if (editor_.playsLocally() && editor_.durationNs() != 0) moveTo(std::min(ns, editor_.durationNs()));
}

void MediaEditorPlayer::seekPreviewToFraction(double fraction) {
  const double ns = std::clamp(fraction, 0.0, 1.0) * static_cast<double>(editor_.durationNs());
  seekPreview(static_cast<std::uint64_t>(std::llround(ns)));
}

std::uint64_t MediaEditorPlayer::catchUpPlayhead() {
  setPlayhead(currentPlayheadNs());
  return playheadNs_;
}

void MediaEditorPlayer::rewindTo(std::uint64_t ns) {
  if (isPlaying.set(false)) playback().pause();
  setUnmuted(false);
  moveTo(ns);
}

void MediaEditorPlayer::followOutPoint() { playback().setOutBoundary(editor_.outNs()); }

void MediaEditorPlayer::notePlayhead(std::uint64_t ns) {
  // Only playing is stopped by the out point; a position beyond it that was sought while paused is
  // stored as it is.
  if (isPlaying() && isAtOrPastOut(ns)) return reachedOut();
  setPlayhead(ns);
}

void MediaEditorPlayer::noteEnded() {
  if (isPlaying()) reachedOut();
}

bool MediaEditorPlayer::isAtOrPastOut(std::uint64_t ns) const {
  // An out point of 0 here means that the length is unknown too. No position is then past it, and
  // playing runs until noteEnded.
  return editor_.outNs() != 0 && ns >= editor_.outNs();
}

void MediaEditorPlayer::setUnmuted(bool unmuted) {
  isUnmuted_ = unmuted;
  playback().setMuted(!unmuted);
}

void MediaEditorPlayer::setPlayhead(std::uint64_t ns) {
  const std::uint64_t before = std::exchange(playheadNs_, ns);
  // While playing, going from 1.9 s to 2.1 s is announced and from 2.1 s to 2.8 s is not; while
  // paused, every change is.
  const bool shows = isPlaying() ? before / nsPerSecond != ns / nsPerSecond : before != ns;
  if (shows) playheadChanges_.notify();
}

void MediaEditorPlayer::moveTo(std::uint64_t ns) {
  setPlayhead(ns);
  playback().seek(ns);
}

// Next item and Clear act on air only; here they hold like any other end.
void MediaEditorPlayer::reachedOut() {
  if (editor_.end() == MediaEnd::loop) {
    moveTo(editor_.inPointNs());
    playback().play();  // At the end of the file it has paused itself.
    return;
  }
  // Cleared before the move, so that setPlayhead announces the exact stopping place even within
  // the same second.
  isPlaying = false;
  playback().pause();
  moveTo(editor_.outNs());
}

}  // namespace qlm

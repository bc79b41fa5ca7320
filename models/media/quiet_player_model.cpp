/*
 * Plays one stretch of a file, from its in point for its length, and keeps the model's playhead
 * and the attached playback in step. Moves go through moveTo, which also clears the mark of an
 * ended file. The end is noticed either from a reported playhead or from the player's own report,
 * and both lead to noteEnded.
 */
#include "models/media/quiet_player_model.h"

#include <algorithm>

#include "platform/clock_text.h"

namespace qlm {
namespace {

std::uint64_t positionIn(const QuietVideo& video, std::uint64_t ns) {
  // Raised to the in point before subtracting, as an unsigned difference would wrap for a playhead
  // that lies before it.
  return std::max(ns, video.inPointNs) - video.inPointNs;
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> identityOf(const std::optional<QuietVideo>& video) {
  // Badge and length are left out, so a change to them alone doesn't rewind the player.
  return video.transform([](const QuietVideo& shown) { return std::pair(shown.media, shown.inPointNs); });
}

}  // namespace

QString QuietVideo::readout(std::uint64_t atNs) const {
  return clockText(positionIn(*this, atNs)) + " / " + (lengthNs ? clockText(*lengthNs) : "—");
}

double QuietPlayerModel::fraction() const {
  const std::uint64_t length = video() ? video()->lengthNs.value_or(0) : 0;
  if (length == 0) return 0;
  return std::min(static_cast<double>(positionIn(*video(), playheadNs())) / static_cast<double>(length), 1.0);
}

QString QuietPlayerModel::readout() const { return video() ? video()->readout(playheadNs()) : QString(); }

bool QuietPlayerModel::show(std::optional<QuietVideo> shown) {
  // Compared before the move below replaces the old video.
  const bool isAnother = identityOf(shown) != identityOf(video());
  video = std::move(shown);
  if (!isAnother) return false;
  stop();
  if (video()) moveTo(video()->inPointNs);
  return true;
}

void QuietPlayerModel::togglePlay() {
  if (!video()) return;
  if (isPlaying()) return stop();
  if (hasEnded_ || isAtEnd()) moveTo(video()->inPointNs);
  isPlaying = true;
  playback().play();
}

void QuietPlayerModel::scrub(double fraction) {
  if (!video() || !video()->lengthNs || isPlaying()) return;
  // With an in point of 10 s and a length of 75 s, 0.7 gives 52.5 s, so the seek goes to 62.5 s.
  const double position = static_cast<double>(*video()->lengthNs) * std::clamp(fraction, 0.0, 1.0);
  moveTo(video()->inPointNs + static_cast<std::uint64_t>(position));
}

void QuietPlayerModel::notePlayhead(std::uint64_t ns) {
  playheadNs_ = ns;
  if (isAtEnd()) noteEnded();
}

void QuietPlayerModel::noteEnded() {
  // A player may report its end after the playhead has already stopped the model; the second
  // report then does nothing.
  if (!isPlaying()) return;
  if (loops) {
    moveTo(video()->inPointNs);
    playback().play();
  } else {
    stop();
    // The file may end before its stated length does, or have none.
    hasEnded_ = true;
  }
}

bool QuietPlayerModel::isAtEnd() const {
  return video() && video()->lengthNs && playheadNs() >= video()->inPointNs + *video()->lengthNs;
}

void QuietPlayerModel::moveTo(std::uint64_t ns) {
  hasEnded_ = false;
  playheadNs_ = ns;
  playback().seek(ns);
}

void QuietPlayerModel::stop() {
  if (isPlaying.set(false)) playback().pause();
}

}  // namespace qlm

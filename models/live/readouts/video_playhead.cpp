/*
 * Makes a playhead from a layer's or a slide sound's reported playback, and works out from it
 * where the clip stands at a later moment. The report gives a position and the time it was taken;
 * `positionNsAt` carries it forward by the rate, and the remaining time, the fraction and `isSoon`
 * all build on that. `nowNs` must therefore be of the same clock as `asOfNs`.
 */
#include "models/live/readouts/video_playhead.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/qlm-base/saturating.h"

namespace qlm {
namespace {

using qlm_base::saturating_cast;
using qlm_base::saturating_sub;
using MediaItemRef = pb::PlaylistItem::MediaItemRef;

// For a layer or a slide's sound, which both carry a file and its playback.
template <class Carrier>
std::optional<VideoPlayhead> playheadOf(const Carrier& carrier) {
  // Without a file or its playback there is nothing to follow, and both `from` functions pass this
  // on.
  if (carrier.media() == 0 || !carrier.has_playback()) return std::nullopt;
  const pb::PlaybackState& playback = carrier.playback();
  return VideoPlayhead{.media = carrier.media(),
                       .playing = playback.playing(),
                       .positionNs = playback.position_ns(),
                       .asOfNs = playback.as_of_ns(),
                       .rate = playback.rate(),
                       .looping = playback.looping(),
                       .inPointNs = playback.in_point_ns(),
                       .endNs = clipEndNs(playback.out_point_ns(), playback.duration_ns()),
                       .volume = playback.volume()};
}

}  // namespace

VideoEnd videoEndFrom(MediaItemRef::EndAction wire) {
  switch (wire) {
    case MediaItemRef::END_ACTION_NEXT: return VideoEnd::next;
    case MediaItemRef::END_ACTION_LOOP: return VideoEnd::loop;
    case MediaItemRef::END_ACTION_CLEAR: return VideoEnd::clear;
    // An unset or unknown action holds.
    default: return VideoEnd::hold;
  }
}

QString glyph(VideoEnd end) {
  switch (end) {
    case VideoEnd::next: return "→";
    case VideoEnd::loop: return "↻";
    case VideoEnd::hold: return "■";
    case VideoEnd::clear: return "⊘";
  }
  // A new `VideoEnd` value needs a case here and in `help`, because reaching this line is
  // undefined behaviour.
  std::unreachable();
}

QString help(VideoEnd end) {
  switch (end) {
    case VideoEnd::next: return "Goes to the next item when it ends";
    case VideoEnd::loop: return "Loops";
    case VideoEnd::hold: return "Holds the last frame when it ends";
    case VideoEnd::clear: return "Clears when it ends";
  }
  std::unreachable();
}

std::optional<std::uint64_t> clipEndNs(std::uint64_t outPointNs, std::uint64_t durationNs) {
  if (outPointNs == 0 && durationNs == 0) return std::nullopt;
  // Zero stands for not known, so with one of them zero the greater is the known one. With both
  // known the earlier wins: an out point at 12 s in a file of 10 s ends at 10 s.
  if (outPointNs == 0 || durationNs == 0) return std::max(outPointNs, durationNs);
  return std::min(outPointNs, durationNs);
}

std::optional<VideoPlayhead> VideoPlayhead::from(const pb::LiveStateChanged::LayerState& layer) {
  auto playhead = playheadOf(layer);
  // A still image has no playhead, even if its layer reports playback.
  if (!playhead || layer.media_kind() == pb::MediaItem::MEDIA_KIND_IMAGE) return std::nullopt;
  playhead->layer = layer.kind();
  playhead->end = videoEndFrom(layer.end());
  playhead->isAudio = layer.media_kind() == pb::MediaItem::MEDIA_KIND_AUDIO;
  return playhead;
}

// The message's end action is not read here, so `end` keeps its default.
std::optional<VideoPlayhead> VideoPlayhead::from(const pb::SlideAudio& slideAudio) {
  auto playhead = playheadOf(slideAudio);
  if (!playhead) return std::nullopt;
  playhead->layer = pb::LAYER_KIND_SLIDE;
  playhead->isAudio = true;
  playhead->isSlideAudio = true;
  return playhead;
}

std::optional<std::uint64_t> VideoPlayhead::lengthNs() const {
  // An end at or before the in point gives no length. This keeps the length above zero for the
  // divisions in `positionNsAt` and `fraction`.
  if (!endNs || *endNs <= inPointNs) return std::nullopt;
  return *endNs - inPointNs;
}

std::uint64_t VideoPlayhead::positionNsAt(std::uint64_t nowNs) const {
  const auto elapsed = static_cast<double>(saturating_sub(nowNs, asOfNs));
  double intoClip = elapsed * rate + static_cast<double>(positionNs) - static_cast<double>(inPointNs);
  // A paused clip stays at its reported position, as does one whose numbers give no finite result.
  if (!playing || !std::isfinite(intoClip)) return positionNs;

  if (const auto length = lengthNs()) {
    const auto span = static_cast<double>(*length);
    // With a clip from 2 s to 10 s, reported at 9 s and 4 s ago at rate 1, `intoClip` is 11 s; a
    // loop takes off one span of 8 s and stands at 5 s, while a clip that does not loop stops at
    // 10 s. `floor` also wraps a negative value back into the span.
    intoClip = looping ? intoClip - span * std::floor(intoClip / span) : std::min(intoClip, span);
  }
  return qlm_base::saturating_add(inPointNs, saturating_cast<std::uint64_t>(intoClip));
}

std::optional<std::uint64_t> VideoPlayhead::remainingNs(std::uint64_t nowNs) const {
  if (looping || !lengthNs()) return std::nullopt;
  // `endNs` is set here, since `lengthNs` gave a value.
  return saturating_sub(*endNs, positionNsAt(nowNs));
}

double VideoPlayhead::fraction(std::uint64_t nowNs) const {
  const auto length = lengthNs();
  if (!length) return 0;
  const auto played = static_cast<double>(saturating_sub(positionNsAt(nowNs), inPointNs));
  // The cap matters for a paused clip, whose reported position may lie beyond the end.
  return std::min(played / static_cast<double>(*length), 1.0);
}

bool VideoPlayhead::isSoon(std::uint64_t nowNs) const {
  const auto remaining = remainingNs(nowNs);
  // A looping clip, or one without a known length, has no remaining time and so is never soon; one
  // that has reached its end still is.
  return remaining && *remaining <= soonNs;
}

}  // namespace qlm

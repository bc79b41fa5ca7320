/*
 * Reads a video's playhead at a given moment for display, and turns a scrub or a key into a
 * request for the transport. Nothing here acts on the video itself; the caller sends the request.
 */
#include "models/outputs/column/video_transport.h"

#include <algorithm>

#include "core/qlm-base/saturating.h"
#include "models/live/readouts/video_texts.h"

namespace qlm {

std::optional<QlmCommand> clearCommand(pb::LayerKind layer) {
  switch (layer) {
    case pb::LAYER_KIND_BACKGROUND: return QlmCommand::clearLayerBackground;
    case pb::LAYER_KIND_SLIDE: return QlmCommand::clearLayerSlide;
    case pb::LAYER_KIND_PROP: return QlmCommand::clearLayerProp;
    default: return std::nullopt;
  }
}

TransportReadout VideoTransport::readout(std::uint64_t nowNs) const {
  const auto length = playhead.lengthNs();
  const auto remaining = length ? playhead.remainingNs(nowNs) : std::nullopt;
  // A position before the in point counts as zero played, where plain unsigned subtraction would
  // wrap round to a huge time.
  const auto played = qlm_base::saturating_sub(playhead.positionNsAt(nowNs), playhead.inPointNs);
  return {.time = remaining ? VideoTime::remaining(*remaining) : VideoTime::clock(length.value_or(played)),
          .isCountdown = remaining.has_value(),
          .fraction = playhead.fraction(nowNs),
          .isSoon = remaining && playhead.isSoon(nowNs),
          .glyph = glyph(playhead.end),
          .glyphHelp = help(playhead.end),
          .isPlaying = playhead.playing,
          .canScrub = length.has_value()};
}

std::optional<std::uint64_t> VideoTransport::seekTarget(double fraction) const {
  return playhead.lengthNs().transform([&](std::uint64_t length) {
    // The result stays between the in point and the end: a negative fraction becomes 0 and one
    // above 1 is cut to the length. With an in point of 10 s and a length of 60 s, 0.25 gives 10 +
    // 15 = 25 s.
    const auto offset = qlm_base::saturating_cast<std::uint64_t>(static_cast<double>(length) * fraction);
    return playhead.inPointNs + std::min(offset, length);
  });
}

std::optional<TransportPress> VideoTransport::press(PlayPauseKey key) const {
  const bool shouldPlay = key == PlayPauseKey::toggle ? !playhead.playing : key == PlayPauseKey::play;
  // A toggle always gets past this line, since it asks for the opposite of the present state.
  if (shouldPlay == playhead.playing) return std::nullopt;
  return Transport::Play{shouldPlay};
}

}  // namespace qlm

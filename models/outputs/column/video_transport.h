// The video that plays on the watched output: what its transport reads, and what its controls and
// the media keys ask for. Plain values; times are of the monotonic clock.
#pragma once

#include "models/commands/keymap.h"
#include "models/live/live_transport.h"
#include "models/live/readouts/video_playhead.h"
#include "platform/clock_text.h"
#include "platform/desktop/play_pause_key.h"

namespace qlm {

// The command that takes a layer down; only background, slide and prop have one.
[[nodiscard]] std::optional<QlmCommand> clearCommand(pb::LayerKind layer);

struct TransportReadout {
  // "−0:42" towards the end; else a loop's length, or the time played.
  QString time;
  bool isCountdown = false;
  double fraction = 0;
  bool isSoon = false;
  // What happens at the end.
  QString glyph;
  QString glyphHelp;
  bool isPlaying = false;
  bool canScrub = false;
};

struct VideoTransport {
  static constexpr Transport::SeekBy forward15{15 * nsPerSecond};
  static constexpr Transport::SeekBy back15{-forward15.ns};
  static constexpr Transport::Leave lastTen{10 * nsPerSecond};

  VideoPlayhead playhead;
  std::uint64_t output = 0;
  // Whether that output plays sound.
  bool audio = false;

  [[nodiscard]] TransportReadout readout(std::uint64_t nowNs) const;
  // Nothing while the length is not known.
  [[nodiscard]] std::optional<std::uint64_t> seekTarget(double fraction) const;
  // Nothing when the video already does what the key asks.
  [[nodiscard]] std::optional<TransportPress> press(PlayPauseKey key) const;
  bool operator==(const VideoTransport&) const = default;
};

}  // namespace qlm

// The time texts of playing media and of a playlist's media items. Pure.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "models/live/live_state.h"
#include "models/media/media_row.h"

namespace qlm {

namespace VideoTime {

// "1:05"
[[nodiscard]] QString clock(std::uint64_t ns);
// "−1:05"
[[nodiscard]] QString remaining(std::uint64_t ns);
// "1:05 · ↻"
[[nodiscard]] QString lengthAndEnd(std::uint64_t ns, VideoEnd end);
// "−0:42 · →"; a loop shows its length. Nothing when the length is unknown.
[[nodiscard]] std::optional<QString> onAir(const VideoPlayhead& playhead, std::uint64_t nowNs);

}  // namespace VideoTime

namespace VideoItem {

using Reference = std::optional<pb::PlaylistItem::MediaItemRef>;

struct OnAirMark {
  QString label;
  bool isLooping = false;

  bool operator==(const OnAirMark&) const = default;
};

// After trimming. A `durationNs` of zero has not been measured.
[[nodiscard]] std::optional<std::uint64_t> lengthNs(const Reference& item, std::uint64_t durationNs);
[[nodiscard]] QString meta(const Reference& item, std::uint64_t durationNs);
// The preview queue's line: "Video · −0:42 left".
[[nodiscard]] std::optional<QString> queueMeta(const Reference& item, const std::optional<MediaRow>& row,
                                               const std::optional<VideoPlayhead>& live, std::uint64_t nowNs);
// "● AUDIENCE" or "● LOBBY", when a layer plays the file.
[[nodiscard]] std::optional<OnAirMark> onAir(std::uint64_t media,
                                             const std::vector<LiveLayerSnapshot>& layers);

}  // namespace VideoItem

}  // namespace qlm

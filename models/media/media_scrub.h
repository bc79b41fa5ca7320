// Scrubbing a video's tile with the pointer. The tile's width is cut into buckets that each show the
// frame at their middle, which bounds the frames that one video can put in the cache. Pure.
#pragma once

#include "models/media/media_row.h"

namespace qlm::MediaScrub {

inline constexpr int frameBuckets = 20;

[[nodiscard]] bool scrubs(const MediaRow& row);
[[nodiscard]] double fraction(double x, double width);
[[nodiscard]] int bucket(double fraction);
[[nodiscard]] std::uint64_t frameTimeNs(int bucket, std::uint64_t durationNs);
// "0:42 / 2:00"
[[nodiscard]] QString badge(double fraction, std::uint64_t durationNs);

}  // namespace qlm::MediaScrub

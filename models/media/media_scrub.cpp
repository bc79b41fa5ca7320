/*
 * Maps a pointer position to a share of the tile's width, then to a bucket and the time of its
 * frame, and words the badge. Out-of-range input is clamped at each step.
 */
#include "models/media/media_scrub.h"

#include <algorithm>

#include "platform/clock_text.h"

namespace qlm::MediaScrub {
namespace {

std::uint64_t timeAt(double share, std::uint64_t durationNs) {
  return static_cast<std::uint64_t>(static_cast<double>(durationNs) * std::clamp(share, 0.0, 1.0));
}

}  // namespace

bool scrubs(const MediaRow& row) { return row.kind == pb::MediaItem::MEDIA_KIND_VIDEO && row.durationNs > 0; }

double fraction(double x, double width) { return width > 0 ? std::clamp(x / width, 0.0, 1.0) : 0; }

int bucket(double fraction) {
  // A share of 0.37 gives 7; 1.0 would give 20, so it is held to the last bucket, 19.
  return std::min(static_cast<int>(std::clamp(fraction, 0.0, 1.0) * frameBuckets), frameBuckets - 1);
}

std::uint64_t frameTimeNs(int bucket, std::uint64_t durationNs) {
  // Bucket 7 of a two-minute video gives 7.5 / 20 of it, 45 seconds.
  return timeAt((std::clamp(bucket, 0, frameBuckets - 1) + 0.5) / frameBuckets, durationNs);
}

QString badge(double fraction, std::uint64_t durationNs) {
  return clockText(timeAt(fraction, durationNs)) + " / " + clockText(durationNs);
}

}  // namespace qlm::MediaScrub

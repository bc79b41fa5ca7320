#include "render/output/output_mirror.h"

#include <algorithm>

namespace qlm {
namespace {

// Every other refresh of a 60 Hz screen.
constexpr std::uint64_t copyIntervalNs = 30'000'000;
constexpr Seconds showInterval{1.0 / 60};

}  // namespace

void OutputMirror::setTargetOutput(std::optional<std::uint64_t> output) {
  if (output == targetOutput()) return;
  shared_.with(
      [&](Shared& shared) { shared = {.target = output, .width = shared.width, .stats = shared.stats}; });
  picture = QImage();
  if (output) {
    timer_.repeat(showInterval, [this] { showReady(); });
  } else {
    timer_.cancel();
  }
}

void OutputMirror::setWidth(int pixels) {
  const auto shared = shared_.lock();
  pixels = std::max(pixels, 1);
  if (std::exchange(shared->width, pixels) != pixels) shared->isStale = true;
}

std::optional<int> OutputMirror::request(std::uint64_t output, bool hasChanged, std::uint64_t nowNs) {
  const auto shared = shared_.lock();
  if (shared->target != output) return std::nullopt;
  shared->isLive = true;
  shared->isStale = shared->isStale || hasChanged;
  if (!shared->isStale) return std::nullopt;
  if (nowNs < shared->requestedNs + copyIntervalNs) {
    shared->stats.skipped += hasChanged;
    return std::nullopt;
  }
  shared->isStale = false;
  shared->requestedNs = nowNs;
  return shared->width;
}

void OutputMirror::deliver(std::uint64_t output, QImage& image) {
  const auto shared = shared_.lock();
  if (shared->target != output) return;
  shared->ready.swap(image);
  shared->hasNewPicture = true;
  ++shared->stats.captured;
}

void OutputMirror::showReady() {
  QImage newest;
  shared_.with([&](Shared& shared) {
    // What was on show goes back round to the render thread.
    if (std::exchange(shared.hasNewPicture, false)) newest = std::exchange(shared.ready, picture());
    const bool hasPicture = !newest.isNull() || !picture->isNull();
    if (std::exchange(shared.isLive, false) && hasPicture) ++shared.stats.shown;
  });
  if (!newest.isNull()) picture.update([&](QImage& shown) { shown = std::move(newest); });
}

}  // namespace qlm

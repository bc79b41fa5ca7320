#include "render/output/output_mirror.h"

#include <algorithm>

#include "platform/main_queue.h"

namespace qlm {
namespace {

// Every other refresh of a 60 Hz screen.
constexpr std::uint64_t copyIntervalNs = 30'000'000;
// `shown` grows at most once a refresh of a 60 Hz screen.
constexpr std::uint64_t showIntervalNs = 1'000'000'000 / 60;

}  // namespace

void OutputMirror::setTargetOutput(std::optional<std::uint64_t> output) {
  if (output == targetOutput()) return;
  shared_.with([&](Shared& shared) {
    shared = {.target = output,
              .width = shared.width,
              .isShowPending = shared.isShowPending,
              .stats = shared.stats};
  });
  picture = QImage();
}

void OutputMirror::setWidth(int pixels) {
  const auto shared = shared_.lock();
  pixels = std::max(pixels, 1);
  if (std::exchange(shared->width, pixels) != pixels) shared->isStale = true;
}

std::optional<int> OutputMirror::request(std::uint64_t output, bool hasChanged, std::uint64_t nowNs) {
  const auto shared = shared_.lock();
  if (shared->target != output) return std::nullopt;
  // The output refreshes with its copy on show: the mirror is live, whether or not the picture moves.
  if (shared->hasPicture && nowNs >= shared->countedNs + showIntervalNs) {
    shared->countedNs = nowNs;
    ++shared->stats.shown;
  }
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

// Only a new copy wakes the main thread; a still output costs it nothing.
void OutputMirror::deliver(std::uint64_t output, QImage& image) {
  {
    const auto shared = shared_.lock();
    if (shared->target != output) return;
    shared->ready.swap(image);
    shared->hasNewPicture = true;
    shared->hasPicture = true;
    ++shared->stats.captured;
    if (std::exchange(shared->isShowPending, true)) return;
  }
  postToMain(&lifetime_, [this] { showReady(); });
}

void OutputMirror::showReady() {
  QImage newest;
  shared_.with([&](Shared& shared) {
    shared.isShowPending = false;
    // What was on show goes back round to the render thread.
    if (std::exchange(shared.hasNewPicture, false)) newest = std::exchange(shared.ready, picture());
  });
  if (!newest.isNull()) picture.update([&](QImage& shown) { shown = std::move(newest); });
}

}  // namespace qlm

/*
 * Decodes evenly spread frames of a clip in the background and hands them out by slot. show
 * decides whether to load now or after a pause, load queues one job per frame, and each result
 * comes back to be published for image to read. The reader stays with the jobs, while the strip
 * and its images belong to the main thread.
 */
#include "models/media/editor/media_filmstrip_frames.h"

#include <algorithm>
#include <cmath>

#include "platform/strings.h"
#include "platform/video/media_error.h"
#include "platform/video/video_reader.h"

namespace qlm {
namespace {

constexpr QSize frameBounds{160, 90};

// Used on the decoding thread only.
class Frames {
 public:
  explicit Frames(std::filesystem::path path) : path_(std::move(path)) {}

  QImage at(std::uint64_t ns) {
    try {
      // Opened by the first job, so the file is read on the decoding thread. If opening fails, the
      // next frame tries again.
      if (!reader_) reader_.emplace(path_);
      return reader_->imageAt(ns, frameBounds);
    } catch (const MediaError&) {
      return {};
    }
  }

 private:
  std::filesystem::path path_;
  std::optional<VideoReader> reader_;
};

}  // namespace

int MediaFilmstripFrames::count(double width, double height) {
  if (width <= 0 || height <= 0) return 0;
  // A track 400 wide and 90 high needs 400 / 160 = 2.5 frames, so 3; the last is cut off.
  return static_cast<int>(std::ceil(width / (height * frameBounds.width() / frameBounds.height())));
}

QImage MediaFilmstripFrames::image(int slot, int slotCount) const {
  if (slot < 0 || slot >= slotCount || images_->empty()) return {};
  // With 4 images over 8 slots, slot 5 shows image 5 * 4 / 8 = 2.
  return images_()[slot * std::ssize(images_()) / slotCount];
}

void MediaFilmstripFrames::show(const QString& path, std::uint64_t durationNs, int count) {
  const Untracked untracked;
  const Strip strip{path, durationNs, count};
  // Comes before the comparison, so that resizing back to the loaded count also drops the load
  // still waiting.
  pendingResize_.cancel();
  if (strip == strip_) return;
  if (hasFramesOf(path)) return pendingResize_.start(resizeDelay, [this, strip] { load(strip); });
  load(strip);
}

bool MediaFilmstripFrames::hasFramesOf(const QString& path) const {
  // Also false for an empty strip, so a file whose frames all failed is loaded again without
  // delay.
  return strip_.path == path && !std::ranges::all_of(images_(), &QImage::isNull);
}

void MediaFilmstripFrames::load(const Strip& strip) {
  const int count = strip.path.isEmpty() || strip.durationNs == 0 ? 0 : strip.count;
  // Must be worked out before strip_ is replaced, because hasFramesOf compares the path with the
  // old strip.
  const bool keepsOldFrames = count > 0 && hasFramesOf(strip.path);
  const auto ticket = strips_.next();
  strip_ = strip;
  if (!keepsOldFrames) images_ = {};

  const auto frames = std::make_shared<Frames>(toPath(strip.path));
  const auto incoming = std::make_shared<std::vector<QImage>>(count);
  for (int index = 0; index < count; ++index) {
    // Each frame is taken from the middle of its share: 4 frames of a 10 s clip come from 1.25,
    // 3.75, 6.25 and 8.75 s.
    const auto middleNs = static_cast<std::uint64_t>((index + 0.5) * static_cast<double>(strip.durationNs) / count);
    decoding_.run(
        this, ticket, [=] { return frames->at(middleNs); },
        [=, this](QImage frame) {
          (*incoming)[index] = std::move(frame);
          // The last index stands for a full set, which relies on results arriving in the order
          // they were queued. A copy is published because later frames still go into the shared
          // vector.
          if (!keepsOldFrames || index == count - 1) images_ = *incoming;
        });
  }
}

}  // namespace qlm

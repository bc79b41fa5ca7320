/*
 * Serves pictures from a cache and has missing ones decoded in the background. A request passes
 * from `request` through `waiting_` to a decoding thread, and its result comes back to `finish`,
 * which caches it, starts the next one and tells views and waiters. A key stays in `pending_` from
 * request to result, so it is never queued twice, and a failed key stays in `refused_` until
 * `forget`. Cached pictures carry the epoch they were decoded in; an older one may still be shown
 * while its replacement is made.
 */
#include "models/media/media_thumbnail_loader.h"

#include <QDir>
#include <algorithm>

#include "core/qlm-base/files.h"
#include "core/qlm-base/image/decode.h"
#include "platform/clock_text.h"
#include "platform/desktop/picture_files.h"
#include "platform/strings.h"
#include "platform/video/video_reader.h"

namespace qlm {
namespace {

constexpr std::size_t decoderThreads = 3;
// More than a screen can show. Beyond it, what was scrolled past is not worth decoding.
constexpr std::size_t mostWaiting = 128;
// The very first frame is often black.
constexpr std::uint64_t posterTimeNs = nsPerSecond;

QImage frame(const std::filesystem::path& path, int maxPixel, std::uint64_t atNs) {
  return videoStill(path, atNs, {maxPixel, maxPixel});
}

// A file with no frame at one second, such as a half-second clip, falls back to its first frame.
QImage poster(const std::filesystem::path& path, int maxPixel) {
  const QImage later = frame(path, maxPixel, posterTimeNs);
  return later.isNull() ? frame(path, maxPixel, 0) : later;
}

// Throws when the file cannot be read.
QImage still(const std::filesystem::path& path, int maxPixel) {
  const std::string file = qlm_base::read_file(path);
  // FFmpeg knows a few formats that the still reader does not, such as BMP.
  if (!qlm_base::sniff_image_format(file)) return frame(path, maxPixel, 0);
  const QImage image = decodePicture(file, static_cast<std::uint32_t>(maxPixel));
  // Only the height is held to the limit here: 2000×1000 with a limit of 512 becomes 1024×512.
  return image.height() > maxPixel ? image.scaledToHeight(maxPixel, Qt::SmoothTransformation) : image;
}

}  // namespace

MediaThumbnailLoader::MediaThumbnailLoader(QString libraryRoot, std::optional<QString> cacheDir,
                                           qsizetype budget)
    : libraryRoot_(std::move(libraryRoot)),
      cacheDir_(std::move(cacheDir)),
      cache_(budget),
      decoding_("qlm-thumbnails", decoderThreads) {}

QImage MediaThumbnailLoader::picture(const MediaRow& row, int maxPixel) {
  return watched({row.media, maxPixel}, row);
}

// The time is part of the key, so each frame is cached by itself, and even a frame at 0 is kept
// apart from the poster.
QImage MediaThumbnailLoader::scrubFrame(const MediaRow& row, std::uint64_t atNs, int maxPixel) {
  return watched({row.media, maxPixel, atNs}, row);
}

std::optional<MediaThumbnailLoader::Shaped> MediaThumbnailLoader::shapedPicture(const MediaRow& row, int maxPixel,
                                                                               const QString& shapeKey,
                                                                               const Shaper& shape) {
  const Key key{.media = row.media, .maxPixel = maxPixel, .shape = shapeKey};
  changes_.track();
  if (!fresh(key)) request(key, row, shape);
  const Cached* cached = cache_[key];
  return cached ? std::optional(Shaped{cached->image, cached->from}) : std::nullopt;
}

// Takes a picture of any epoch and does not track changes, so a view that reads only this is not
// refreshed by it.
QImage MediaThumbnailLoader::keptPicture(const MediaRow& row, int maxPixel) const {
  const Cached* cached = cache_[Key{row.media, maxPixel}];
  return cached ? cached->image : QImage();
}

// A picture from before `forget` does not count here, unlike for views. `then` runs only for a
// picture that arrives later: not when one is returned at once, and not when the key is already
// refused.
QImage MediaThumbnailLoader::thumbnail(const MediaRow& row, int maxPixel, const QObject* context,
                                       Arrival then) {
  const Key key{row.media, maxPixel};
  if (const Cached* cached = fresh(key)) return cached->image;
  request(key, row);
  if (pending_.contains(key)) pending_[key].push_back({.context = context, .arrived = std::move(then)});
  return {};
}

// Nothing is stored when the key is neither refused nor pending, so call this after `thumbnail`
// has asked for the picture.
void MediaThumbnailLoader::whenRefused(const MediaRow& row, int maxPixel, const QObject* context,
                                       std::function<void()> then) {
  const Key key{row.media, maxPixel};
  if (refused_.contains(key)) return then();
  if (pending_.contains(key)) pending_[key].push_back({.context = context, .refused = std::move(then)});
}

// The cache is left alone: raising the epoch makes every entry stale but still showable. Refusals
// must be cleared as well, or failed files would not be tried again. The notice makes views read,
// and so request, once more.
void MediaThumbnailLoader::forget() {
  ++epoch_;
  refused_.clear();
  changes_.notify();
}

QString MediaThumbnailLoader::url(const MediaRow& row) const {
  return row.copyPath.isEmpty() ? urlForPathHint(row.pathHint) : row.copyPath;
}

QString MediaThumbnailLoader::urlForPathHint(const QString& pathHint) const {
  return QDir(libraryRoot_).filePath(pathHint);
}

// Tracking comes first, so that the view is refreshed even when it gets a null image now. The last
// lookup ignores the epoch, which keeps a stale picture on screen until the new one arrives.
QImage MediaThumbnailLoader::watched(const Key& key, const MediaRow& row) {
  changes_.track();
  if (!fresh(key)) request(key, row);
  const Cached* cached = cache_[key];
  return cached ? cached->image : QImage();
}

const MediaThumbnailLoader::Cached* MediaThumbnailLoader::fresh(const Key& key) const {
  const Cached* cached = cache_[key];
  return cached && cached->epoch == epoch_ ? cached : nullptr;
}

// Must run when no fresh picture exists. A file with nothing to decode is refused at once, without
// taking a place in the queue.
void MediaThumbnailLoader::request(const Key& key, const MediaRow& row, const Shaper& shape) {
  if (refused_.contains(key) || pending_.contains(key)) return;
  auto make = makerFor(key, row, shape);
  if (!make) {
    refused_.insert(key);
    return;
  }
  if (waiting_.size() >= mostWaiting) dropStaleRequest();
  pending_.insert(key, {});
  waiting_.push_back({key, std::move(make)});
  startWaiting();
}

// Everything the job needs is copied into it here on the main thread, so it touches neither the
// cache nor the row while decoding. A shaped picture is refused when its plain one already was.
std::function<MediaThumbnailLoader::Made()> MediaThumbnailLoader::makerFor(const Key& key, const MediaRow& row,
                                                                           const Shaper& shape) const {
  if (key.shape.isEmpty()) {
    auto decode = decoderFor(key, row);
    if (!decode) return {};
    return [decode = std::move(decode)] { return Made{.picture = decode()}; };
  }
  Key plain = key;
  plain.shape.clear();
  if (!shape || refused_.contains(plain)) return {};
  // The picture that a view showed before its places changed size is shaped again, not decoded.
  std::function<QImage()> source;
  if (const Cached* cached = fresh(plain)) {
    source = [picture = cached->image] { return picture; };
  } else {
    source = decoderFor(plain, row);
  }
  if (!source) return {};
  return [source = std::move(source), shape] {
    QImage picture = source();
    QImage shaped = picture.isNull() ? QImage() : shape(picture);
    return Made{std::move(picture), std::move(shaped)};
  };
}

std::function<QImage()> MediaThumbnailLoader::decoderFor(const Key& key, const MediaRow& row) const {
  const int maxPixel = key.maxPixel;
  // The engine's thumbnail serves only whole-file pictures of up to 512 pixels; a scrub frame or a
  // larger picture must come from the media file.
  if (!key.frameNs && maxPixel <= fastPathCeiling && cacheDir_ && !row.thumbnailPath.isEmpty()) {
    return std::bind_front(still, toPath(QDir(*cacheDir_).filePath(row.thumbnailPath)), maxPixel);
  }
  if (row.pathHint.isEmpty()) return {};
  const auto path = toPath(url(row));
  if (key.frameNs) return std::bind_front(frame, path, maxPixel, *key.frameNs);
  const bool isTimed =
      row.kind == pb::MediaItem::MEDIA_KIND_VIDEO || row.kind == pb::MediaItem::MEDIA_KIND_AUDIO;
  return std::bind_front(isTimed ? poster : still, path, maxPixel);
}

// A view that still shows the file asks again when the next picture arrives.
void MediaThumbnailLoader::dropStaleRequest() {
  const auto oldest =
      std::ranges::find_if(waiting_, [&](const Decode& decode) { return pending_[decode.key].empty(); });
  if (oldest == waiting_.end()) return;
  pending_.remove(oldest->key);
  waiting_.erase(oldest);
}

void MediaThumbnailLoader::startWaiting() {
  // Takes from the back, where the newest request is. The entry is removed only after its key and
  // job have been copied into the callbacks.
  for (; running_ < decoderThreads && !waiting_.empty(); waiting_.pop_back()) {
    ++running_;
    const auto& [key, run] = waiting_.back();
    decoding_.run(
        this,
        [run = run]() -> Made {
          // A file that cannot be read becomes an empty result, which `finish` treats as a failure
          // like any other.
          try {
            return run();
          } catch (const std::exception&) {
            return {};
          }
        },
        [this, key, epoch = epoch_](const Made& made) { finish(key, made, epoch); });
  }
}

void MediaThumbnailLoader::finish(const Key& key, const Made& made, std::uint64_t epoch) {
  --running_;
  // Taken out before anything else runs, so that a view or waiter can request the same key again
  // from its callback.
  const std::vector<Waiter> waiters = pending_.take(key);
  const bool isShaped = !key.shape.isEmpty();
  const QImage& image = isShaped ? made.shaped : made.picture;
  // The picture first, so that the cache lets it go before the shaped one that is drawn.
  if (isShaped && !made.picture.isNull()) {
    Key plain = key;
    plain.shape.clear();
    keep(plain, made.picture, epoch);
  }
  // A picture that the cache cannot hold would be asked for without end.
  if (!keep(key, image, epoch, made.picture.size()) && epoch == epoch_) refused_.insert(key);
  startWaiting();
  changes_.notify();
  // Waiters come last, when cache, refusals and queue are settled. One whose context has been
  // destroyed is skipped.
  for (const Waiter& waiter : waiters) {
    if (!waiter.context) continue;
    if (waiter.arrived && !image.isNull()) waiter.arrived(image);
    if (waiter.refused && image.isNull()) waiter.refused();
  }
}

// A failed decode also removes the older picture under that key, so a stale one does not outlive
// its failed replacement.
bool MediaThumbnailLoader::keep(const Key& key, const QImage& image, std::uint64_t epoch, QSize from) {
  if (image.isNull()) {
    cache_.remove(key);
    return false;
  }
  // The cost is in bytes, like the budget: 512×512 at four bytes a pixel costs 1 MiB. The cache
  // owns the entry from here and deletes it at once if it exceeds the whole budget, answering
  // false.
  return cache_.insert(key, new Cached{image, epoch, from}, image.sizeInBytes());
}

}  // namespace qlm

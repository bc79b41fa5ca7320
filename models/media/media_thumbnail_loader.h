// Makes and caches the small pictures of media files. The application owns the one loader. Main
// thread only; files are decoded on threads of its own, the newest request first.
//
// A view simply reads `picture(row, 512)` in a binding or while painting: it gets a null image at
// first and is refreshed when the picture is ready, so a late one can never land on another file.
#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "models/media/media_row.h"
#include "platform/watch.h"
#include "platform/work_queue.h"

namespace qlm {

class MediaThumbnailLoader final : public QObject {
 public:
  using Arrival = std::function<void(const QImage&)>;

  // Up to this size a thumbnail is read from the one that the engine has made.
  static constexpr int fastPathCeiling = 512;
  static constexpr qsizetype cacheBytes = qsizetype{128} << 20;

  // Without a cache folder every picture is decoded from its media file.
  MediaThumbnailLoader(QString libraryRoot, std::optional<QString> cacheDir, qsizetype budget = cacheBytes);

  // For views. Null until it is ready, and when it cannot be made.
  [[nodiscard]] QImage picture(const MediaRow& row, int maxPixel);
  [[nodiscard]] QImage scrubFrame(const MediaRow& row, std::uint64_t atNs, int maxPixel);

  // For models: the cached picture, or else a null one now and `then` later if it can be made.
  QImage thumbnail(const MediaRow& row, int maxPixel, const QObject* context, Arrival then);
  // Calls back now if that thumbnail could not be made, or later if one that is being made fails.
  void whenRefused(const MediaRow& row, int maxPixel, const QObject* context, std::function<void()> then);

  // Has every picture and every failure tried afresh. Views keep what they show until then.
  void forget();

  [[nodiscard]] const QString& libraryRoot() const { return libraryRoot_; }
  // The path of the file that plays: the optimised or converted copy when there is one.
  [[nodiscard]] QString url(const MediaRow& row) const;
  [[nodiscard]] QString urlForPathHint(const QString& pathHint) const;
  [[nodiscard]] qsizetype cachedBytes() const { return cache_.totalCost(); }
  [[nodiscard]] bool isIdle() const { return pending_.empty(); }

 private:
  struct Key {
    std::uint64_t media = 0;
    int maxPixel = 0;
    std::optional<std::uint64_t> frameNs;

    bool operator==(const Key&) const = default;
    friend std::size_t qHash(const Key& key, std::size_t seed) {
      return qHashMulti(seed, key.media, key.maxPixel, key.frameNs.value_or(0));
    }
  };
  struct Cached {
    QImage image;
    std::uint64_t epoch = 0;
  };
  struct Waiter {
    QPointer<const QObject> context;
    Arrival arrived;
    std::function<void()> refused;
  };
  struct Decode {
    Key key;
    std::function<QImage()> run;
  };

  [[nodiscard]] QImage watched(const Key& key, const MediaRow& row);
  [[nodiscard]] const Cached* fresh(const Key& key) const;
  void request(const Key& key, const MediaRow& row);
  [[nodiscard]] std::function<QImage()> decoderFor(const Key& key, const MediaRow& row) const;
  void dropStaleRequest();
  void startWaiting();
  void finish(const Key& key, const QImage& image, std::uint64_t epoch);

  const QString libraryRoot_;
  const std::optional<QString> cacheDir_;
  QCache<Key, Cached> cache_;
  std::uint64_t epoch_ = 0;  // How often everything has been forgotten.
  QSet<Key> refused_;
  QHash<Key, std::vector<Waiter>> pending_;
  std::deque<Decode> waiting_;
  std::size_t running_ = 0;
  Changes changes_;
  WorkQueue decoding_;
};

}  // namespace qlm

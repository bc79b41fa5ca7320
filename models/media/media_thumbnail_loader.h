// Makes and caches the small pictures of media files. The application owns the one loader. Main
// thread only; files are decoded on threads of its own, the newest request first.
//
// A view simply reads `picture(row, 512)` in a binding or while painting: it gets a null image at
// first and is refreshed when the picture is ready, so a late one can never land on another file.
// A view that shows many at once can have them shaped for its places as they are decoded, so that
// its paint only copies them: `shapedPicture`.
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
  // Runs on a decoding thread.
  using Shaper = std::function<QImage(const QImage&)>;
  struct Shaped {
    QImage image;
    QSize from;  // The size of the picture that it was made of.
  };

  // Up to this size a thumbnail is read from the one that the engine has made.
  static constexpr int fastPathCeiling = 512;
  static constexpr qsizetype cacheBytes = qsizetype{128} << 20;

  // Without a cache folder every picture is decoded from its media file.
  MediaThumbnailLoader(QString libraryRoot, std::optional<QString> cacheDir, qsizetype budget = cacheBytes);

  // For views. Null until it is ready, and when it cannot be made.
  [[nodiscard]] QImage picture(const MediaRow& row, int maxPixel);
  [[nodiscard]] QImage scrubFrame(const MediaRow& row, std::uint64_t atNs, int maxPixel);
  // What `shape` makes of `picture(row, maxPixel)`, kept under `shapeKey`, which tells apart every
  // shape that is asked for. Nothing until it is ready, nor while `picture` would give a null image;
  // the picture itself is kept too, for `keptPicture` to bridge a change of shape.
  [[nodiscard]] std::optional<Shaped> shapedPicture(const MediaRow& row, int maxPixel, const QString& shapeKey,
                                                    const Shaper& shape);
  // What `picture` would give, without asking for anything.
  [[nodiscard]] QImage keptPicture(const MediaRow& row, int maxPixel) const;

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
    QString shape;  // Empty for the picture as it was decoded.

    bool operator==(const Key&) const = default;
    friend std::size_t qHash(const Key& key, std::size_t seed) {
      return qHashMulti(seed, key.media, key.maxPixel, key.frameNs.value_or(0), key.shape);
    }
  };
  struct Cached {
    QImage image;
    std::uint64_t epoch = 0;
    QSize from;  // For a shaped picture.
  };
  // A shaped picture comes with the one it was made of.
  struct Made {
    QImage picture;
    QImage shaped;
  };
  struct Waiter {
    QPointer<const QObject> context;
    Arrival arrived;
    std::function<void()> refused;
  };
  struct Decode {
    Key key;
    std::function<Made()> run;
  };

  [[nodiscard]] QImage watched(const Key& key, const MediaRow& row);
  [[nodiscard]] const Cached* fresh(const Key& key) const;
  void request(const Key& key, const MediaRow& row, const Shaper& shape = {});
  [[nodiscard]] std::function<QImage()> decoderFor(const Key& key, const MediaRow& row) const;
  [[nodiscard]] std::function<Made()> makerFor(const Key& key, const MediaRow& row, const Shaper& shape) const;
  void dropStaleRequest();
  void startWaiting();
  void finish(const Key& key, const Made& made, std::uint64_t epoch);
  // Answers whether the cache took it.
  bool keep(const Key& key, const QImage& image, std::uint64_t epoch, QSize from = {});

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

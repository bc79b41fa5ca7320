// What can be shown of a media item: its picture, perhaps with a warning, or the reason why there is
// none. A plain value; any thread.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>

namespace qlm {

struct MediaRow;

struct PreviewPicture {
  enum class Kind : std::uint8_t {
    plain,
    audio,
    cantPlay,
    mayStutter,
    optimizing,
    missing,
    unreadable,
    checking
  };

  // Never `unreadable`, which only a failed decode can tell.
  [[nodiscard]] static PreviewPicture of(const MediaRow& row, const QImage& image = {});

  Kind kind = Kind::plain;
  std::uint64_t media = 0;
  // Null while it is not loaded, and for the kinds that have none.
  QImage image;
  // Of audio.
  QString duration;
  // Why it cannot play, or may stutter.
  QString reason;
  bool offersOptimize = false;
  int percent = 0;

  [[nodiscard]] bool hasPicture() const {
    return kind == Kind::plain || kind == Kind::mayStutter || kind == Kind::optimizing;
  }
  [[nodiscard]] bool awaitsPicture() const { return hasPicture() && image.isNull(); }

  bool operator==(const PreviewPicture&) const = default;
};

}  // namespace qlm

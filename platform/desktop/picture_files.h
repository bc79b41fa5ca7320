// Pictures on disk, for views. Each is read once, off the main thread. Main thread only.
#pragma once

#include <QImage>
#include <map>

#include "platform/watch.h"
#include "platform/work_queue.h"

namespace qlm {

// The bytes of a still picture, no wider than this. Throws qlm_base::ImageError. Any thread.
[[nodiscard]] QImage decodePicture(std::string_view file, std::uint32_t maxWidth);

class PictureFiles final : public QObject {
 public:
  explicit PictureFiles(std::uint32_t maxWidth) : maxWidth_(maxWidth) {}

  // Null until it has been read, for an empty path, and for a file that is no picture. Subscribes
  // like reading a `Published`.
  [[nodiscard]] QImage picture(const QString& path);

 private:
  const std::uint32_t maxWidth_;
  std::map<QString, QImage> pictures_;
  Changes arrivals_;
  WorkQueue queue_{"quillmere.picture-files"};
};

}  // namespace qlm

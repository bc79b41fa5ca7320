/*
 * Decodes pictures on a work queue and caches them by path. The first request stores a null entry
 * and queues the read; the result replaces that entry and notifies the views. A failed read stays
 * cached as null and is not tried again.
 */
#include "platform/desktop/picture_files.h"

#include <QFile>

#include "core/qlm-base/image/decode.h"

namespace qlm {
namespace {

QImage readPicture(const QString& path, std::uint32_t maxWidth) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  try {
    return decodePicture(file.readAll().toStdString(), maxWidth);
  } catch (const qlm_base::ImageError&) {
    return {};
  }
}

}  // namespace

QImage decodePicture(std::string_view file, std::uint32_t maxWidth) {
  const qlm_base::Image image = qlm_base::decode_image_within_width(file, maxWidth);
  // This QImage only borrows the pixels of `image`; the conversion to another format makes the
  // copy that outlives it.
  return QImage(image.rgba.data(), static_cast<int>(image.size.width), static_cast<int>(image.size.height),
                QImage::Format_RGBA8888)
      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage PictureFiles::picture(const QString& path) {
  if (path.isEmpty()) return {};
  arrivals_.track();
  const auto [entry, isNew] = pictures_.try_emplace(path);
  if (isNew) {
    queue_.run(
        this, [path, width = maxWidth_] { return readPicture(path, width); },
        [this, path](QImage picture) {
          pictures_[path] = std::move(picture);
          arrivals_.notify();
        });
  }
  return entry->second;
}

}  // namespace qlm

// The pictures that the engine renders cross the wire as PNG files. Any thread.
#pragma once

#include <QImage>
#include <string_view>

namespace qlm {

// Null when the bytes do not decode.
[[nodiscard]] inline QImage decodePng(std::string_view png) {
  return QImage::fromData(QByteArrayView(png.data(), std::ssize(png)), "PNG");
}

}  // namespace qlm

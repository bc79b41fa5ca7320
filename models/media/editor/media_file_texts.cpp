/*
 * Turns a media item's size and dimensions into the short texts of the page. A size or dimension
 * of 0 counts as unknown and gives an empty string, which is then left out.
 */
#include "models/media/editor/media_file_texts.h"

#include <cmath>

#include "platform/strings.h"

namespace qlm::MediaFileTexts {
namespace {

QString sizeOf(const pb::MediaItem& item) { return item.ref().size() == 0 ? QString() : fileSize(item.ref().size()); }

QString pixelsOf(const pb::MediaItem& item, std::string_view times) {
  const auto& size = item.dimensions();
  if (size.width() == 0 || size.height() == 0) return {};
  return qformat("{}{}{}", size.width(), times, size.height());
}

}  // namespace

QString fileSize(std::uint64_t bytes) {
  constexpr std::array units{"KB", "MB", "GB", "TB"};
  constexpr int step = 1000;
  if (bytes < step) return counted(static_cast<qint64>(bytes), "byte");
  double value = static_cast<double>(bytes) / step;
  std::size_t unit = 0;
  // Tests the rounded value, so 999,600 bytes become "1 MB" and not "1000 KB". The last unit has
  // no successor and simply grows.
  for (; std::round(value) >= step && unit + 1 < units.size(); ++unit) value /= step;
  const double toTenths = std::round(value * 10) / 10;
  // Tenths are shown below 10 only: 1,540 bytes give "1.5 KB" and 12,340 give "12 KB".
  return qformat("{} {}", toTenths < 10 ? toTenths : std::round(value), units[unit]);
}

QString sizeLine(const pb::MediaItem& item) { return joinNonEmpty({pixelsOf(item, "×"), sizeOf(item)}); }

QStringList fileDetails(const pb::MediaItem& item) {
  // Videos are named by their height; a picture, or a video without one, falls back to pixelsOf.
  const std::uint32_t lines = item.kind() == pb::MediaItem::MEDIA_KIND_VIDEO ? item.dimensions().height() : 0;
  QStringList details{lines != 0 ? qformat("{}p", lines) : pixelsOf(item, " × "), sizeOf(item)};
  details.removeAll(QString());
  return details;
}

}  // namespace qlm::MediaFileTexts

// What the media page says about a file. Pure.
#pragma once

#include <QStringList>

#include "core/qlm-proto/messages.h"

namespace qlm::MediaFileTexts {

// In decimal units: "999 bytes", "1.5 KB", "10 MB".
[[nodiscard]] QString fileSize(std::uint64_t bytes);
// "1920×1080 · 12 MB"
[[nodiscard]] QString sizeLine(const pb::MediaItem& item);
// The resolution and the size, as far as they are known: "1080p", "12 MB".
[[nodiscard]] QStringList fileDetails(const pb::MediaItem& item);

}  // namespace qlm::MediaFileTexts

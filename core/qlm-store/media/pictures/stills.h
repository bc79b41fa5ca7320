// Picture files as pixels. Any thread; a file that does not decode is a Corrupt StoreError.
#pragma once

#include <cstdint>
#include <filesystem>

#include "core/qlm-base/image/image.h"

namespace qlm_store::media {

[[nodiscard]] qlm_base::ImageSize measure_still(const std::filesystem::path& path);
[[nodiscard]] qlm_base::Image decode_rgba8(const std::filesystem::path& path);
[[nodiscard]] qlm_base::Image decode_thumbnail(const std::filesystem::path& path, std::uint32_t max_width);

}  // namespace qlm_store::media

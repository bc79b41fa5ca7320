// Tells what kind of media a file holds. Pure: any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "core/qlm-domain/media.h"

namespace qlm_store::media {

struct Classification {
  qlm_domain::MediaKind kind = qlm_domain::MediaKind::Image;
  // A constant that lives as long as the program.
  std::string_view mime;

  bool operator==(const Classification&) const = default;
};

// By the file's first bytes, or else by its extension. Nothing when neither is known.
[[nodiscard]] std::optional<Classification> classify(std::string_view head,
                                                     const std::filesystem::path& path);

}  // namespace qlm_store::media

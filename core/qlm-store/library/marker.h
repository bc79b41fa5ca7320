// "library.json", the file that names a library by a random id. Any thread. Failures throw StoreError.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string_view>

#include "core/qlm-base/id.h"

namespace qlm_store {

struct LibraryTag {
  static constexpr std::string_view name = "LibraryId";
};
using LibraryId = qlm_base::Id<LibraryTag>;

// A new random id. `context` says what it is for, should the system have no entropy.
[[nodiscard]] std::uint64_t mint_nonzero(std::string_view context);

// A hexadecimal number of either case, after an optional plus sign; or why the text is not one.
[[nodiscard]] std::expected<std::uint64_t, std::string_view> parse_hex(std::string_view text);

[[nodiscard]] std::filesystem::path marker_path(const std::filesystem::path& root);
// Nothing when the file does not exist.
[[nodiscard]] std::optional<LibraryId> read_marker(const std::filesystem::path& path);
// Two processes that race to create it agree on one id.
[[nodiscard]] LibraryId read_or_create_marker(const std::filesystem::path& path);
void replace_marker(const std::filesystem::path& path, LibraryId id);

}  // namespace qlm_store

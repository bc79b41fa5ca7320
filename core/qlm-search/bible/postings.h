// How the search index stores a word's verse keys: ascending, as LEB128 differences. Pure.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qlm_search {

[[nodiscard]] std::string encode_postings(std::span<const std::uint32_t> ascending_keys);
// The keys, or what is wrong with the blob.
[[nodiscard]] std::expected<std::vector<std::uint32_t>, std::string> decode_postings(std::string_view blob);

}  // namespace qlm_search

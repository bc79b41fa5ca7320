/*
 * Packs ascending verse keys into a compact blob and unpacks them again. Each key is stored as its
 * distance from the one before, in groups of seven bits with the lowest first.
 */
#include "core/qlm-search/bible/postings.h"

#include <fmt/format.h>

#include <optional>
#include <utility>

namespace qlm_search {
namespace {

constexpr std::uint32_t more_follows = 0x80;
constexpr int bits_per_byte = 7;

std::optional<std::uint32_t> take_value(std::string_view& bytes) {
  std::uint32_t value = 0;
  for (int shift = 0; shift < 32 && !bytes.empty(); shift += bits_per_byte) {
    // A plain char may be signed, so without this cast a byte with the high bit set could become
    // negative and fill the upper bits.
    const std::uint32_t byte = static_cast<unsigned char>(bytes.front());
    bytes.remove_prefix(1);
    value |= (byte & ~more_follows) << shift;
    if ((byte & more_follows) == 0) return value;
  }
  return std::nullopt;
}

}  // namespace

std::string encode_postings(std::span<const std::uint32_t> ascending_keys) {
  std::string blob;
  std::uint32_t previous = 0;
  for (const std::uint32_t key : ascending_keys) {
    // Keys 5 and 300 give the steps 5 and 295, stored as the bytes 05 A7 02. A descending key
    // would wrap around.
    std::uint32_t value = key - std::exchange(previous, key);
    for (; value >= more_follows; value >>= bits_per_byte) blob += static_cast<char>(value | more_follows);
    blob += static_cast<char>(value);
  }
  return blob;
}

std::expected<std::vector<std::uint32_t>, std::string> decode_postings(std::string_view blob) {
  if (blob.empty()) return std::unexpected("the postings blob holds no values");
  std::vector<std::uint32_t> keys;
  std::uint32_t key = 0;
  for (std::string_view rest = blob; !rest.empty();) {
    const auto step = take_value(rest);
    // Refuses a value that is cut short and a sum that passes 32 bits; the keys read so far are
    // dropped.
    if (!step || __builtin_add_overflow(key, *step, &key)) {
      return std::unexpected(fmt::format("the postings blob ends mid-value after {} bytes", blob.size()));
    }
    keys.push_back(key);
  }
  return keys;
}

}  // namespace qlm_search

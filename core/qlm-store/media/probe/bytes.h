// Reading fields out of untrusted media headers. Whatever lies past the end reads as absent or as
// zero, never as a fault. Any thread.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <bit>
#include <string>
#include <string_view>

#include "core/qlm-base/files.h"

namespace qlm_store::media {

inline constexpr std::uint64_t second_ns = 1'000'000'000;
inline constexpr std::uint64_t millisecond_ns = 1'000'000;

// As much of the range as there is.
[[nodiscard]] constexpr std::string_view slice(std::string_view bytes, std::uint64_t offset,
                                               std::uint64_t size = std::string_view::npos) {
  return offset > bytes.size() ? std::string_view() : bytes.substr(offset, size);
}

[[nodiscard]] constexpr bool has_at(std::string_view bytes, std::uint64_t offset, std::string_view tag) {
  return slice(bytes, offset).starts_with(tag);
}

// A number of up to eight bytes; 0 unless all of it is there.
[[nodiscard]] constexpr std::uint64_t big_endian(std::string_view bytes, std::uint64_t offset, std::size_t size) {
  const std::string_view field = slice(bytes, offset, size);
  std::uint64_t value = 0;
  for (const char byte : field) value = value << 8 | static_cast<std::uint8_t>(byte);
  return field.size() == size ? value : 0;
}

[[nodiscard]] constexpr std::uint8_t byte_at(std::string_view bytes, std::uint64_t offset) {
  return static_cast<std::uint8_t>(big_endian(bytes, offset, 1));
}
[[nodiscard]] constexpr std::uint32_t be32(std::string_view bytes, std::uint64_t offset) {
  return static_cast<std::uint32_t>(big_endian(bytes, offset, 4));
}
[[nodiscard]] constexpr std::uint32_t le32(std::string_view bytes, std::uint64_t offset) {
  return std::byteswap(be32(bytes, offset));
}

// Shorter than `size` at the end of the file. Throws FileError.
[[nodiscard]] inline std::string read_at(qlm_base::File& file, std::uint64_t offset, std::size_t size) {
  std::string bytes(size, '\0');
  file.seek(offset);
  bytes.resize(file.read(bytes));
  return bytes;
}

// How long `units` last at `per_second`, saturating; 0 when the rate is.
[[nodiscard]] constexpr std::uint64_t nanoseconds_of(std::uint64_t units, std::uint64_t per_second) {
  if (per_second == 0) return 0;
  const __uint128_t exact = __uint128_t{units} * second_ns / per_second;
  return static_cast<std::uint64_t>(std::min<__uint128_t>(exact, std::numeric_limits<std::uint64_t>::max()));
}

}  // namespace qlm_store::media

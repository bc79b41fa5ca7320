// Messages cut into the chunks that one Bluetooth write or notification carries, and put back
// together. Byte 0 of a chunk holds the flags (0x80 first, 0x40 last, 0x20 a close) and a 5-bit
// sequence number; a first chunk carries the message's length in bytes 1-2, a close chunk its code.
// Plain values; one link's direction each.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qlm_net::remote::ble {

inline constexpr std::size_t min_chunk = 20;
inline constexpr std::size_t max_chunk = 512;
inline constexpr std::size_t max_message = 65535;
// The bytes served on the info characteristic are at most this long.
inline constexpr std::size_t max_info = 512;

[[nodiscard]] constexpr std::size_t bounded_chunk(std::size_t size) {
  return size < min_chunk ? min_chunk : size > max_chunk ? max_chunk : size;
}

class Chunker {
 public:
  // The message's chunks in order, each at most `chunk` bytes; the bound broken, when one is.
  [[nodiscard]] std::expected<std::vector<std::string>, std::string> message(std::string_view bytes,
                                                                            std::size_t chunk);
  // A close chunk; the reason is cut at a character boundary to fit.
  [[nodiscard]] std::string close(std::uint16_t code, std::string_view reason, std::size_t chunk);

 private:
  std::uint8_t next();
  std::uint8_t sequence_ = 0;
};

struct Whole {
  std::string bytes;
};
struct NotYet {};
struct ClosedBy {
  std::uint16_t code = 0;
  std::string reason;
};
struct Rejected {};
using Pushed = std::variant<Whole, NotYet, ClosedBy, Rejected>;

class Reassembler {
 public:
  [[nodiscard]] Pushed push(std::string_view chunk);

 private:
  std::size_t declared_ = 0;
  std::optional<std::string> message_;
  bool closed_ = false;
  std::uint8_t expected_ = 0;
};

// {"id":…,"name":…,"v":1}, the name shortened by whole characters until it fits `max_info`.
[[nodiscard]] std::string info(std::string_view id, std::string_view name);

}  // namespace qlm_net::remote::ble

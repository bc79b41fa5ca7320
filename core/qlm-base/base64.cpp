#include "core/qlm-base/base64.h"

#include <sodium.h>

#include <array>
#include <cstdint>

namespace qlm_base {
namespace {

std::string encode(std::string_view bytes, int variant) {
  std::string text(sodium_base64_encoded_len(bytes.size(), variant), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), variant);
  text.pop_back();  // The terminating zero that libsodium counts in.
  return text;
}

// libsodium refuses non-zero spare bits, characters outside the alphabet and (for the padded
// variant) missing or extra padding; what it leaves to us is text past the decoded end.
std::optional<std::string> decode(std::string_view text, int variant) {
  std::string bytes(text.size() / 4 * 3 + 3, '\0');
  std::size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                        text.size(), nullptr, &length, &end, variant) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

}  // namespace

std::string base64_encode(std::string_view bytes) { return encode(bytes, sodium_base64_VARIANT_ORIGINAL); }

std::optional<std::string> base64_decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  return decode(text, sodium_base64_VARIANT_ORIGINAL);
}

std::string base64url_encode(std::string_view bytes) {
  return encode(bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
}

// By table rather than through libsodium, whose decoder works in constant time at a fraction of the
// speed; what it refuses is refused here too: other characters, padding, a length of one more than
// a multiple of four, and bits set where the last character has bits to spare.
std::optional<std::string> base64url_decode(std::string_view text) {
  if (text.size() % 4 == 1) return std::nullopt;
  static constexpr auto values = [] {
    std::array<std::uint8_t, 256> table{};
    table.fill(0xFF);
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    for (std::size_t i = 0; i < alphabet.size(); ++i) table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::uint8_t>(i);
    return table;
  }();
  const auto value = [&](std::size_t at) { return std::uint32_t{values[static_cast<unsigned char>(text[at])]}; };
  const std::size_t whole = text.size() / 4;
  const std::size_t rest = text.size() % 4;
  std::string bytes(whole * 3 + (rest == 0 ? 0 : rest - 1), '\0');
  std::uint32_t bad = 0;
  char* out = bytes.data();
  for (std::size_t group = 0; group < whole; ++group) {
    const std::size_t at = group * 4;
    const std::uint32_t a = value(at), b = value(at + 1), c = value(at + 2), d = value(at + 3);
    bad |= a | b | c | d;
    const std::uint32_t bits = (a << 18) | (b << 12) | (c << 6) | d;
    *out++ = static_cast<char>(bits >> 16);
    *out++ = static_cast<char>(bits >> 8);
    *out++ = static_cast<char>(bits);
  }
  if (rest != 0) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < rest; ++i) {
      const std::uint32_t next = value(whole * 4 + i);
      bad |= next;
      bits = (bits << 6) | (next & 0x3F);
    }
    // Two characters carry one byte and four spare bits; three carry two bytes and two spare bits.
    const unsigned spare = rest == 2 ? 4 : 2;
    if ((bits & ((1U << spare) - 1)) != 0) return std::nullopt;
    bits >>= spare;
    if (rest == 3) *out++ = static_cast<char>(bits >> 8);
    *out++ = static_cast<char>(bits);
  }
  if ((bad & 0x80) != 0) return std::nullopt;
  return bytes;
}

}  // namespace qlm_base

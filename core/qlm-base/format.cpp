/*
 * Renders text, numbers, paths and bytes in the forms that messages use. Quoting walks the text by
 * code point and picks a short escape, the character itself or a hexadecimal escape, in that
 * order; the float forms share one routine that repositions the decimal point by hand.
 */
#include "core/qlm-base/format.h"

#include <fmt/format.h>
#include <unicode/uchar.h>

#include <array>
#include <charconv>
#include <cmath>

#include "core/qlm-base/text/text.h"
#include "core/qlm-base/text/utf8.h"

namespace qlm_base {
namespace {

std::optional<std::string_view> short_escape(char32_t character) {
  switch (character) {
    case U'"': return "\\\"";
    case U'\\': return "\\\\";
    case U'\t': return "\\t";
    case U'\n': return "\\n";
    case U'\r': return "\\r";
    case U'\0': return "\\0";
    default: return std::nullopt;
  }
}

bool is_printable(char32_t character) {
  const auto category = U_GET_GC_MASK(static_cast<UChar32>(character));
  return character == U' ' || (category & (U_GC_C_MASK | U_GC_Z_MASK)) == 0;
}

// Spells out the shortest digits around their point. Asking `to_chars` for the fixed form would
// print a large number's exact binary value instead.
template <typename Float>
std::string shortest(Float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  std::array<char, 32> buffer{};
  const char* end =
      std::to_chars(buffer.begin(), buffer.end(), std::abs(value), std::chars_format::scientific).ptr;
  const auto parts = split({buffer.data(), end}, "e");
  std::string digits = replace_all(parts[0], ".", "");
  // The exponent plus one is the number of digits before the point. 1500 arrives as "1.5e+03":
  // digits "15", count 4, padded to "1500". 12.5 has digits "125" and count 2, so the point goes
  // after "12". 0.05 has digits "5" and count -1, so one zero follows "0.".
  const int whole_digits = std::stoi(std::string(parts[1])) + 1;
  if (whole_digits <= 0) {
    digits = "0." + std::string(static_cast<std::size_t>(-whole_digits), '0') + digits;
  } else if (const auto point = static_cast<std::size_t>(whole_digits); point < digits.size()) {
    digits.insert(point, ".");
  } else {
    digits.resize(point, '0');
  }
  // The sign bit, unlike a comparison with 0, also keeps the sign of negative zero: "-0".
  return std::signbit(value) ? "-" + digits : digits;
}

template <typename Float>
std::string shortest_with_point(Float value) {
  const std::string text = shortest(value);
  // The finite test keeps "NaN" and "inf" from gaining a ".0".
  return std::isfinite(value) && !text.contains('.') ? text + ".0" : text;
}

}  // namespace

std::string quote(std::string_view text) {
  std::string quoted = "\"";
  for (const CodePoint character : CodePoints(text)) {
    if (const auto escape = short_escape(character.value)) {
      quoted += *escape;
    } else if (is_printable(character.value)) {
      append_utf8(quoted, character.value);
    } else {
      quoted += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(character.value));
    }
  }
  return quoted + '"';
}

std::string shortest_float(float value) { return shortest(value); }
std::string shortest_float(double value) { return shortest(value); }
std::string shortest_float_with_point(float value) { return shortest_with_point(value); }
std::string shortest_float_with_point(double value) { return shortest_with_point(value); }

// For showing only: a name that is not valid UTF-8 comes out changed and may no longer open the
// file.
std::string display(const std::filesystem::path& path) { return clean_utf8(path.native()); }

std::string to_hex(std::span<const std::uint8_t> bytes) {
  return fmt::format("{:02x}", fmt::join(bytes, ""));
}

std::string to_hex16(std::uint64_t value) { return fmt::format("{:016x}", value); }

std::optional<std::string> from_hex(std::string_view digits) {
  if (digits.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (; !digits.empty(); digits.remove_prefix(2)) {
    const auto byte = parse_integer<std::uint8_t>(digits.substr(0, 2), 16);
    // One bad pair discards the whole result, while empty input gives an empty string rather than
    // nothing.
    if (!byte) return std::nullopt;
    bytes.push_back(static_cast<char>(*byte));
  }
  return bytes;
}

}  // namespace qlm_base

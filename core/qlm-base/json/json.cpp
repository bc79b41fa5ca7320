#include "core/qlm-base/json/json.h"

#include <fmt/core.h>

#include <charconv>
#include <clocale>
#include <locale.h>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/qlm-base/text/text.h"
#include "core/qlm-base/text/utf8.h"

namespace qlm_base {
namespace {

// Copying and printing a value recurse, so a hostile depth is refused on the way in.
constexpr int max_depth = 128;
// Objects up to this size are checked for a repeated key by looking through the keys read so far.
constexpr std::size_t linear_key_check = 32;

struct Refusal {
  std::string reason;
};

// A strict reader of RFC 8259 text straight into the document tree. It refuses what the library's
// own parser refuses (comments, trailing text, bad escapes, lone surrogates, bad UTF-8, control
// characters in strings, numbers too large for a double) and also repeated keys and deep nesting.
// Integers are kept exactly: unsigned when they are not negative, signed otherwise, and a double
// only when they are too large for either.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text), at_(text.data()), end_(text.data() + text.size()) {}

  Json document() {
    // A leading byte order mark is passed over, as it always was.
    if (text_.starts_with("\xEF\xBB\xBF")) at_ += 3;
    skip_space();
    Json value = read_value(0);
    skip_space();
    if (at_ != end_) fail("trailing characters");
    return value;
  }

 private:
  [[noreturn]] void fail(std::string_view fault) const { fail_at(fault, at_); }

  [[noreturn]] void fail_at(std::string_view fault, const char* where) const {
    // The position is that of the character that could not be read, counted from one.
    const std::size_t read = std::min<std::size_t>(static_cast<std::size_t>(where - text_.data()) + 1, text_.size());
    const auto lines = split(text_.substr(0, read), "\n");
    throw Refusal{fmt::format("{} at line {} column {}", fault, lines.size(), lines.back().size())};
  }

  void skip_space() {
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
  }

  Json read_value(int depth) {
    if (depth > max_depth) throw Refusal{"recursion limit exceeded"};
    if (at_ == end_) fail("EOF while parsing a value");
    switch (*at_) {
      case '{': return read_object(depth);
      case '[': return read_array(depth);
      case '"': return Json(read_string());
      case 't': return read_literal("true", Json(true));
      case 'f': return read_literal("false", Json(false));
      case 'n': return read_literal("null", Json(nullptr));
      default:
        if (*at_ == '-' || (*at_ >= '0' && *at_ <= '9')) return read_number();
        fail(fmt::format("unexpected {}, expected a value", shown(*at_)));
    }
  }

  static std::string shown(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) return fmt::format("'{}'", c);
    return fmt::format("byte 0x{:02X}", byte);
  }

  Json read_literal(std::string_view word, Json value) {
    if (static_cast<std::size_t>(end_ - at_) < word.size() || std::string_view(at_, word.size()) != word) {
      fail("invalid literal");
    }
    at_ += word.size();
    return value;
  }

  void expect(char c, std::string_view fault) {
    skip_space();
    if (at_ == end_) fail("EOF while parsing a value");
    if (*at_ != c) fail(fault);
    ++at_;
  }

  Json read_array(int depth) {
    ++at_;
    Json array(Json::value_t::array);
    auto& elements = array.get_ref<Json::array_t&>();
    skip_space();
    if (at_ != end_ && *at_ == ']') {
      ++at_;
      return array;
    }
    while (true) {
      skip_space();
      elements.push_back(read_value(depth + 1));
      skip_space();
      if (at_ == end_) fail("EOF while parsing a list");
      if (*at_ == ']') {
        ++at_;
        return array;
      }
      if (*at_ != ',') fail(fmt::format("unexpected {}, expected ',' or ']'", shown(*at_)));
      ++at_;
    }
  }

  Json read_object(int depth) {
    ++at_;
    skip_space();
    if (at_ != end_ && *at_ == '}') {
      ++at_;
      return Json(Json::value_t::object);
    }
    // The members gather on one stack shared by every object being read, and move into their
    // object once it closes.
    const std::size_t base = members_.size();
    // Past a few keys, those read so far are also kept in a set.
    std::unordered_set<std::string> seen;
    while (true) {
      skip_space();
      if (at_ == end_) fail("EOF while parsing an object");
      if (*at_ != '"') fail(fmt::format("unexpected {}, expected a key", shown(*at_)));
      if (depth + 1 > max_depth) throw Refusal{"recursion limit exceeded"};
      std::string key = read_string();
      const std::size_t count = members_.size() - base;
      if (count < linear_key_check) {
        for (std::size_t i = base; i < members_.size(); ++i) {
          if (members_[i].first == key) throw Refusal{fmt::format("duplicate field `{}`", key)};
        }
      } else {
        if (seen.empty()) {
          for (std::size_t i = base; i < members_.size(); ++i) seen.insert(members_[i].first);
        }
        if (!seen.insert(key).second) throw Refusal{fmt::format("duplicate field `{}`", key)};
      }
      expect(':', "expected ':' after a key");
      skip_space();
      Json value = read_value(depth + 1);
      members_.emplace_back(std::move(key), std::move(value));
      skip_space();
      if (at_ == end_) fail("EOF while parsing an object");
      if (*at_ == '}') {
        ++at_;
        break;
      }
      if (*at_ != ',') fail(fmt::format("unexpected {}, expected ',' or '}}'", shown(*at_)));
      ++at_;
    }
    Json object(Json::value_t::object);
    auto& stored = static_cast<Json::object_t::Container&>(object.get_ref<Json::object_t&>());
    stored.reserve(members_.size() - base);
    for (std::size_t i = base; i < members_.size(); ++i) {
      stored.emplace_back(std::move(members_[i].first), std::move(members_[i].second));
    }
    members_.resize(base);
    return object;
  }

  unsigned hex4() {
    if (end_ - at_ < 4) fail("EOF while parsing a string");
    unsigned value = 0;
    for (int i = 0; i < 4; ++i, ++at_) {
      const char c = *at_;
      value <<= 4;
      if (c >= '0' && c <= '9') value |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f') value |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') value |= static_cast<unsigned>(c - 'A' + 10);
      else fail("invalid string: '\\u' must be followed by 4 hex digits");
    }
    return value;
  }

  static void append_code_point(std::string& out, unsigned code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  // The length of the well-formed UTF-8 sequence at `at_`, whose first byte is not ASCII; 0 if it is not.
  std::size_t utf8_length() const {
    const auto byte = [&](std::ptrdiff_t i) { return at_ + i < end_ ? static_cast<unsigned char>(at_[i]) : 0U; };
    const auto trail = [&](std::ptrdiff_t i, unsigned low = 0x80, unsigned high = 0xBF) {
      const unsigned b = byte(i);
      return b >= low && b <= high;
    };
    const unsigned lead = byte(0);
    if (lead >= 0xC2 && lead <= 0xDF) return trail(1) ? 2 : 0;
    if (lead == 0xE0) return trail(1, 0xA0) && trail(2) ? 3 : 0;
    if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) return trail(1) && trail(2) ? 3 : 0;
    if (lead == 0xED) return trail(1, 0x80, 0x9F) && trail(2) ? 3 : 0;
    if (lead == 0xF0) return trail(1, 0x90) && trail(2) && trail(3) ? 4 : 0;
    if (lead >= 0xF1 && lead <= 0xF3) return trail(1) && trail(2) && trail(3) ? 4 : 0;
    if (lead == 0xF4) return trail(1, 0x80, 0x8F) && trail(2) && trail(3) ? 4 : 0;
    return 0;
  }

  std::string read_string() {
    ++at_;
    std::string out;
    while (true) {
      // Plain printable ASCII is copied a run at a time.
      const char* run = at_;
      // Eight bytes at a time while none of them is a quote, a backslash, a control or not ASCII.
      constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
      const auto has_zero = [](std::uint64_t w) { return (w - ones) & ~w & highs; };
      while (end_ - at_ >= 8) {
        std::uint64_t w = 0;
        std::memcpy(&w, at_, 8);
        if (((w & highs) | has_zero(w ^ (ones * '"')) | has_zero(w ^ (ones * '\\')) | ((w - ones * 0x20) & ~w & highs)) != 0) {
          break;
        }
        at_ += 8;
      }
      while (at_ != end_) {
        const auto c = static_cast<unsigned char>(*at_);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        ++at_;
      }
      out.append(run, static_cast<std::size_t>(at_ - run));
      if (at_ == end_) fail("EOF while parsing a string");
      const auto c = static_cast<unsigned char>(*at_);
      if (c == '"') {
        ++at_;
        return out;
      }
      if (c < 0x20) fail("invalid string: control character must be escaped");
      if (c >= 0x80) {
        const std::size_t length = utf8_length();
        if (length == 0) fail("invalid string: ill-formed UTF-8 byte");
        out.append(at_, length);
        at_ += static_cast<std::ptrdiff_t>(length);
        continue;
      }
      // An escape.
      ++at_;
      if (at_ == end_) fail("EOF while parsing a string");
      switch (*at_++) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned code = hex4();
          if (code >= 0xDC00 && code <= 0xDFFF) {
            fail("invalid string: surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF");
          }
          if (code >= 0xD800 && code <= 0xDBFF) {
            if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u') {
              fail("invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF");
            }
            at_ += 2;
            const unsigned low = hex4();
            if (low < 0xDC00 || low > 0xDFFF) {
              fail("invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF");
            }
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          append_code_point(out, code);
          break;
        }
        default: --at_; fail("invalid string: forbidden character after backslash");
      }
    }
  }

  static bool digit(char c) { return c >= '0' && c <= '9'; }

  Json read_number() {
    const char* start = at_;
    const bool negative = *at_ == '-';
    if (negative) ++at_;
    if (at_ == end_ || !digit(*at_)) fail("invalid number; expected a digit");
    if (*at_ == '0') {
      ++at_;
    } else {
      while (at_ != end_ && digit(*at_)) ++at_;
    }
    bool integral = true;
    if (at_ != end_ && *at_ == '.') {
      integral = false;
      ++at_;
      if (at_ == end_ || !digit(*at_)) fail("invalid number; expected a digit after '.'");
      while (at_ != end_ && digit(*at_)) ++at_;
    }
    if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
      integral = false;
      ++at_;
      if (at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
      if (at_ == end_ || !digit(*at_)) fail("invalid number; expected a digit in the exponent");
      while (at_ != end_ && digit(*at_)) ++at_;
    }
    if (integral) {
      if (negative) {
        std::int64_t value = 0;
        if (std::from_chars(start, at_, value).ec == std::errc()) return Json(value);
      } else {
        std::uint64_t value = 0;
        if (std::from_chars(start, at_, value).ec == std::errc()) return Json(value);
      }
    }
    double value = 0;
    const auto read = std::from_chars(start, at_, value);
    if (read.ec == std::errc::result_out_of_range) {
      // Too small is zero, as strtod makes it; too large has no double.
      static const locale_t plain = newlocale(LC_ALL_MASK, "C", nullptr);
      const std::string copy(start, at_);
      value = strtod_l(copy.c_str(), nullptr, plain);
      if (!std::isfinite(value)) throw Refusal{"number out of range"};
    } else if (read.ec != std::errc()) {
      fail_at("invalid number", start);
    }
    return Json(value);
  }

  std::string_view text_;
  const char* at_;
  const char* end_;
  std::vector<std::pair<std::string, Json>> members_;
};

std::string dump(const Json& value, int indent) {
  return value.dump(indent, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
}

}  // namespace

std::expected<Json, std::string> parse_json(std::string_view text) {
  // A NUL is never part of a document; the old parser took one for the end of its input.
  if (text.contains('\0')) return std::unexpected("unexpected NUL character");
  try {
    return Reader(text).document();
  } catch (const Refusal& refusal) {
    return std::unexpected(clean_utf8(refusal.reason));
  }
}

std::string to_json_text(const Json& value) { return dump(value, -1); }

std::string to_pretty_json_text(const Json& value) { return dump(value, 2); }

const Json& member(const Json& object, std::string_view key) {
  static const Json absent;
  const auto found = object.find(std::string(key));
  return found == object.end() ? absent : *found;
}

std::optional<std::uint64_t> as_u64(const Json& value) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0) {
    return value.get<std::uint64_t>();
  }
  return std::nullopt;
}

std::optional<std::int64_t> as_i64(const Json& value) {
  if (!value.is_number_integer()) return std::nullopt;
  if (value.is_number_unsigned() && !std::in_range<std::int64_t>(value.get<std::uint64_t>())) {
    return std::nullopt;
  }
  return value.get<std::int64_t>();
}

}  // namespace qlm_base

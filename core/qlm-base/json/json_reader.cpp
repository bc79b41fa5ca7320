/*
 * Reads JSON text by recursive descent over one cursor, at_, which each step leaves just past what
 * it took. A tree read starts at value, which picks a reader by the first byte; arrays and objects
 * call it again one level deeper. Callers that build their own records drive the same begin, more,
 * key and colon steps, so both ways share one grammar. A fault throws at once, and the reader is
 * not meant to be resumed after it.
 */
#include "core/qlm-base/json/json_reader.h"

#include <fmt/core.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/qlm-base/text/text.h"

namespace qlm_base {
namespace {

// Bytes outside printable ASCII are spelt in hex, so a stray newline reads as byte 0x0A and cannot
// break up the message.
std::string shown(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x20 && byte < 0x7F) return fmt::format("'{}'", c);
  return fmt::format("byte 0x{:02X}", byte);
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// Encodes one code point as UTF-8, six bits to each trailing byte: 0x20AC becomes E2 82 AC. It
// does not check for surrogates; string_into has already refused or joined them.
void append_code_point(std::string& out, unsigned code) {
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

}  // namespace

JsonReader::JsonReader(std::string_view text) : text_(text), at_(text.data()), end_(text.data() + text.size()) {
  // A leading byte order mark is passed over, as it always was.
  if (text_.starts_with("\xEF\xBB\xBF")) at_ += 3;
  // begin_value skips no space itself. The space before a value is passed here, after '[' or a
  // comma in an array, and after a colon.
  skip_space();
}

void JsonReader::finish() {
  skip_space();
  if (at_ != end_) fail("trailing characters");
}

void JsonReader::fail_at(std::string_view fault, const char* where) const {
  // The position is that of the character that could not be read, counted from one.
  const std::size_t read = std::min<std::size_t>(static_cast<std::size_t>(where - text_.data()) + 1, text_.size());
  const auto lines = split(text_.substr(0, read), "\n");
  throw JsonSyntaxError{fmt::format("{} at line {} column {}", fault, lines.size(), lines.back().size())};
}

// Static, so that JsonKeys can raise it without a reader; that is why this message carries no
// position.
void JsonReader::repeated(std::string_view key) { throw JsonSyntaxError{fmt::format("duplicate field `{}`", key)}; }

void JsonReader::skip_space() {
  while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
}

char JsonReader::begin_value(int depth) {
  // The outermost value is at depth 0, so depth 128 is still read and 129 is refused.
  if (depth > max_depth) throw JsonSyntaxError{"recursion limit exceeded"};
  if (at_ == end_) fail("EOF while parsing a value");
  return *at_;
}

Json JsonReader::value(int depth) {
  switch (begin_value(depth)) {
    case '{': return read_object(depth);
    case '[': return read_array(depth);
    case '"': {
      std::string text;
      string_into(text);
      return Json(std::move(text));
    }
    case 't': return read_literal("true", Json(true));
    case 'f': return read_literal("false", Json(false));
    case 'n': return read_literal("null", Json(nullptr));
    default:
      if (*at_ == '-' || digit(*at_)) return read_number();
      fail(fmt::format("unexpected {}, expected a value", shown(*at_)));
  }
}

Json JsonReader::read_literal(std::string_view word, Json value) {
  // The length is compared first, so that the view never reaches past the end. What follows the
  // word is left to the next step: in "truex" the x is refused by finish.
  if (static_cast<std::size_t>(end_ - at_) < word.size() || std::string_view(at_, word.size()) != word) {
    fail("invalid literal");
  }
  at_ += word.size();
  return value;
}

void JsonReader::expect(char c, std::string_view fault) {
  skip_space();
  if (at_ == end_) fail("EOF while parsing a value");
  if (*at_ != c) fail(fault);
  ++at_;
}

// Steps over '[' without looking, so the caller must have seen it through begin_value. If the text
// ends here the answer is true, and the next begin_value reports the end.
bool JsonReader::array_begin() {
  ++at_;
  skip_space();
  if (at_ != end_ && *at_ == ']') {
    ++at_;
    return false;
  }
  return true;
}

bool JsonReader::array_more() {
  skip_space();
  if (at_ == end_) fail("EOF while parsing a list");
  if (*at_ == ']') {
    ++at_;
    return false;
  }
  if (*at_ != ',') fail(fmt::format("unexpected {}, expected ',' or ']'", shown(*at_)));
  ++at_;
  // A comma promises an element, so "[1,]" goes on to value, which refuses the ']'.
  skip_space();
  return true;
}

Json JsonReader::read_array(int depth) {
  Json array(Json::value_t::array);
  auto& elements = array.get_ref<Json::array_t&>();
  if (!array_begin()) return array;
  do {
    elements.push_back(value(depth + 1));
  } while (array_more());
  return array;
}

bool JsonReader::object_begin() {
  ++at_;
  skip_space();
  if (at_ != end_ && *at_ == '}') {
    ++at_;
    return false;
  }
  return true;
}

void JsonReader::key_start(int depth) {
  skip_space();
  if (at_ == end_) fail("EOF while parsing an object");
  if (*at_ != '"') fail(fmt::format("unexpected {}, expected a key", shown(*at_)));
  // An object at depth 128 may be empty but may not hold a member, whose value would be at 129.
  // Checking here reports the depth before any fault in the key or its value.
  if (depth + 1 > max_depth) throw JsonSyntaxError{"recursion limit exceeded"};
}

void JsonReader::key_into(std::string& out, int depth) {
  key_start(depth);
  string_into(out);
}

std::string_view JsonReader::key_view(std::string& scratch, int depth) {
  key_start(depth);
  const char* first = at_ + 1;
  const char* stop = plain_end(first);
  // Stopping at the closing quote proves that nothing in between needs decoding, so the view can
  // point into the text.
  if (stop != end_ && *stop == '"') {
    at_ = stop + 1;
    return {first, static_cast<std::size_t>(stop - first)};
  }
  // The cursor still stands on the opening quote, so the key is read again from its start.
  string_into(scratch);
  return scratch;
}

void JsonReader::colon() {
  expect(':', "expected ':' after a key");
  skip_space();
}

bool JsonReader::object_more() {
  skip_space();
  if (at_ == end_) fail("EOF while parsing an object");
  if (*at_ == '}') {
    ++at_;
    return false;
  }
  if (*at_ != ',') fail(fmt::format("unexpected {}, expected ',' or '}}'", shown(*at_)));
  ++at_;
  // Space after the comma is left to key_start, which also refuses the '}' in {"a":1,}.
  return true;
}

Json JsonReader::read_object(int depth) {
  if (!object_begin()) return Json(Json::value_t::object);
  // The members gather on one stack shared by every object being read, and move into their
  // object once it closes.
  const std::size_t base = members_.size();
  // Past a few keys, those read so far are also kept in a set.
  std::unordered_set<std::string> seen;
  do {
    std::string key;
    key_into(key, depth);
    // Only entries from base up belong to this object; those below are members of the objects
    // around it. The first 32 keys are compared one by one.
    if (const std::size_t count = members_.size() - base; count < JsonKeys::linear) {
      for (std::size_t i = base; i < members_.size(); ++i) {
        if (members_[i].first == key) repeated(key);
      }
    } else {
      // Empty only at the 33rd key, when the 32 before it are copied in; from then on each key
      // costs one insertion.
      if (seen.empty()) {
        for (std::size_t i = base; i < members_.size(); ++i) seen.insert(members_[i].first);
      }
      if (!seen.insert(key).second) repeated(key);
    }
    colon();
    // Nested objects push onto members_ and cut it back to their own base, so the stack is at this
    // object's level again before the pair is added.
    Json member = value(depth + 1);
    members_.emplace_back(std::move(key), std::move(member));
  } while (object_more());
  Json object(Json::value_t::object);
  // The ordered map's own emplace searches for an equal key each time. Repeats are already
  // refused, so the members go straight into the underlying vector.
  auto& stored = static_cast<Json::object_t::Container&>(object.get_ref<Json::object_t&>());
  stored.reserve(members_.size() - base);
  for (std::size_t i = base; i < members_.size(); ++i) {
    stored.emplace_back(std::move(members_[i].first), std::move(members_[i].second));
  }
  // Drops the moved-from entries and leaves the enclosing objects' members in place.
  members_.resize(base);
  return object;
}

void JsonKeys::add(const std::string& key) {
  if (keys_.size() < linear) {
    for (const std::string& earlier : keys_) {
      if (earlier == key) JsonReader::repeated(key);
    }
    keys_.push_back(key);
    return;
  }
  // keys_ stops growing at 32; the 33rd key moves the check over to the set, which takes the later
  // ones.
  if (set_.empty()) set_.insert(keys_.begin(), keys_.end());
  if (!set_.insert(key).second) JsonReader::repeated(key);
}

unsigned JsonReader::hex4() {
  if (end_ - at_ < 4) fail("EOF while parsing a string");
  unsigned value = 0;
  // The cursor moves with each digit, so a bad one is where the fault is reported. "00e9" gives
  // 0xE9.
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

// The length of the well-formed UTF-8 sequence at `at_`, whose first byte is not ASCII; 0 if it is not.
std::size_t JsonReader::utf8_length() const {
  // Past the end it yields 0, which no trailing range accepts, so a sequence cut short counts as
  // ill-formed.
  const auto byte = [&](std::ptrdiff_t i) { return at_ + i < end_ ? static_cast<unsigned char>(at_[i]) : 0U; };
  const auto trail = [&](std::ptrdiff_t i, unsigned low = 0x80, unsigned high = 0xBF) {
    const unsigned b = byte(i);
    return b >= low && b <= high;
  };
  const unsigned lead = byte(0);
  // The narrowed second bytes below keep out longer spellings of smaller code points (after E0 and
  // F0), surrogates (after ED) and anything above U+10FFFF (after F4). C0 and C1 could only begin
  // such longer spellings, so they match no case.
  if (lead >= 0xC2 && lead <= 0xDF) return trail(1) ? 2 : 0;
  if (lead == 0xE0) return trail(1, 0xA0) && trail(2) ? 3 : 0;
  if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) return trail(1) && trail(2) ? 3 : 0;
  if (lead == 0xED) return trail(1, 0x80, 0x9F) && trail(2) ? 3 : 0;
  if (lead == 0xF0) return trail(1, 0x90) && trail(2) && trail(3) ? 4 : 0;
  if (lead >= 0xF1 && lead <= 0xF3) return trail(1) && trail(2) && trail(3) ? 4 : 0;
  if (lead == 0xF4) return trail(1, 0x80, 0x8F) && trail(2) && trail(3) ? 4 : 0;
  return 0;
}

const char* JsonReader::plain_end(const char* from) const {
  const char* at = from;
  const char* const end = end_;
#if defined(__SSE2__)
  // Sixteen bytes at a time up to the first quote, backslash, control or byte past ASCII: taken
  // as signed, the last two are exactly the bytes below 0x20.
  const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), space = _mm_set1_epi8(0x20);
  while (end - at >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
                                       _mm_cmplt_epi8(bytes, space));
    // Bit i of the mask stands for byte i, so the lowest set bit is the first stop: a mask of
    // 0b101000 returns at + 3.
    if (const int mask = _mm_movemask_epi8(stops); mask != 0) return at + __builtin_ctz(static_cast<unsigned>(mask));
    at += 16;
  }
#endif
  // Eight bytes at a time while none of them is a quote, a backslash, a control or not ASCII.
  constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
  // Nonzero exactly when some byte is zero: 0x00 - 0x01 borrows into the high bit, and ~w discards
  // bytes that had it set already. A borrow may also mark a higher byte, so the result tells
  // whether, not where.
  const auto has_zero = [](std::uint64_t w) { return (w - ones) & ~w & highs; };
  while (end - at >= 8) {
    std::uint64_t w = 0;
    std::memcpy(&w, at, 8);
    // XOR turns a matching byte into zero for has_zero. The last term finds controls: 0x1F - 0x20
    // sets the high bit, 0x20 - 0x20 does not.
    if (((w & highs) | has_zero(w ^ (ones * '"')) | has_zero(w ^ (ones * '\\')) | ((w - ones * 0x20) & ~w & highs)) != 0) {
      break;
    }
    at += 8;
  }
  // Finds the exact stop within a block that the loop above gave up on, and covers the last few
  // bytes.
  while (at != end) {
    const auto c = static_cast<unsigned char>(*at);
    if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
    ++at;
  }
  return at;
}

void JsonReader::string_into(std::string& out) {
  ++at_;
  out.clear();
  while (true) {
    // Plain printable ASCII is copied a run at a time.
    const char* run = at_;
    at_ = plain_end(at_);
    out.append(run, static_cast<std::size_t>(at_ - run));
    if (at_ == end_) fail("EOF while parsing a string");
    const auto c = static_cast<unsigned char>(*at_);
    if (c == '"') {
      ++at_;
      return;
    }
    if (c < 0x20) fail("invalid string: control character must be escaped");
    if (c >= 0x80) {
      // Checked before copying, so out holds only well-formed UTF-8.
      const std::size_t length = utf8_length();
      if (length == 0) fail("invalid string: ill-formed UTF-8 byte");
      out.append(at_, length);
      at_ += static_cast<std::ptrdiff_t>(length);
      continue;
    }
    // An escape.
    ++at_;
    if (at_ == end_) fail("EOF while parsing a string");
    // The cursor is past the escape letter here, so hex4 starts at the first digit, and the
    // default case steps back to report the letter itself.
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
          // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
          code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        append_code_point(out, code);
        break;
      }
      default: --at_; fail("invalid string: forbidden character after backslash");
    }
  }
}

// Walks the grammar first and converts afterwards, because from_chars alone would accept spellings
// JSON does not, such as 01.
Json JsonReader::read_number() {
  const char* start = at_;
  const bool negative = *at_ == '-';
  if (negative) ++at_;
  if (at_ == end_ || !digit(*at_)) fail("invalid number; expected a digit");
  // A leading zero ends the integer part, so in 01 the 1 is left for the next step to refuse.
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
      // -0 has no fraction or exponent, so it becomes the integer 0 and loses its sign; -0.0 stays
      // a double.
      if (std::from_chars(start, at_, value).ec == std::errc()) return Json(value);
    } else {
      std::uint64_t value = 0;
      // 18446744073709551615 still fits; one more overflows and falls through to the double below.
      if (std::from_chars(start, at_, value).ec == std::errc()) return Json(value);
    }
  }
  double value = 0;
  const auto read = std::from_chars(start, at_, value);
  if (read.ec == std::errc::result_out_of_range) {
    // Too small is zero, as strtod makes it; too large has no double.
    static const locale_t plain = newlocale(LC_ALL_MASK, "C", nullptr);
    // strtod_l needs a terminating NUL, which the text does not have at the number's end. The "C"
    // locale keeps '.' as the decimal point whatever the process has set.
    const std::string copy(start, at_);
    value = strtod_l(copy.c_str(), nullptr, plain);
    // 1e400 comes back infinite and is refused, while 1e-400 passes as zero.
    if (!std::isfinite(value)) throw JsonSyntaxError{"number out of range"};
  } else if (read.ec != std::errc()) {
    fail_at("invalid number", start);
  }
  return Json(value);
}

}  // namespace qlm_base

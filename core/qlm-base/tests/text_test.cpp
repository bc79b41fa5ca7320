/*
 * Tests text handling where bytes, characters and UTF-16 units disagree. Expected results are
 * spelled out as literals, many of them with characters that take several bytes.
 */
#include "core/qlm-base/text/text.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

#include "core/qlm-base/format.h"
#include "core/qlm-base/text/utf8.h"

namespace qlm_base {
namespace {

using testing::ElementsAre;

TEST(Text, TrimsAndSplitsAtUnicodeWhitespace) {
  EXPECT_EQ(trim("\u00A0\t grace \u3000\n"), "grace");
  EXPECT_TRUE(is_blank("\u2003 "));
  // U+200B, the zero-width space, is not whitespace by Unicode's definition, though its name
  // suggests it.
  EXPECT_FALSE(is_blank("\u200B"));
  EXPECT_EQ(collapse_whitespace("  how\u00A0\u00A0sweet\n the "), "how sweet the");
}

TEST(Text, CaseMappingIsFull) {
  EXPECT_EQ(to_upper("straße"), "STRASSE");
  // The last sigma becomes ς and not σ, which depends on its place in the word.
  EXPECT_EQ(to_lower("ÉDEN ΟΔΟΣ"), "éden οδος");
  EXPECT_EQ(to_ascii_lower("ÉDEN"), "Éden");
}

TEST(Text, EachOfTheFourLineEndingsCountsOnce) {
  // "\r\n" and "\n\r" each end one line, while "\n\n" ends two and so yields an empty one. The
  // final line ending yields a last empty line.
  EXPECT_THAT(split_lines("a\r\nb\n\rc\nd\re\n\nf\n"), ElementsAre("a", "b", "c", "d", "e", "", "f", ""));
  EXPECT_THAT(split_lines(""), ElementsAre(""));
}

TEST(Utf8, MalformedSequencesBecomeReplacementCharacters) {
  // The cut-off start of a valid character, f0 9f 99, becomes one replacement. In c0 80 and ed a0
  // 80, an overlong form and a surrogate, no prefix is valid, so each byte gets its own.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"caf\xE9", "caf\uFFFD"},
      {"\xF0\x9F\x99!", "\uFFFD!"},
      {"\xC0\x80", "\uFFFD\uFFFD"},
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
      {"library/songs/0a1b2c3d.qlmsong\xFF", "library/songs/0a1b2c3d.qlmsong\uFFFD"},
  };
  for (const auto& [bytes, cleaned] : cases) {
    EXPECT_FALSE(is_valid_utf8(bytes));
    EXPECT_EQ(clean_utf8(bytes), cleaned);
    EXPECT_TRUE(is_valid_utf8(cleaned));
  }
  // Clean text, plain ASCII with its control characters or not, comes back byte for byte.
  for (const std::string_view clean : {std::string_view("a\0b\x7F\n", 5), std::string_view("café 🙏")})
    EXPECT_EQ(clean_utf8(clean), clean);
}

TEST(Utf8, OffsetsNeverSplitACharacter) {
  // é takes 2 bytes and 1 UTF-16 unit, the emoji 4 bytes and 2 units, x one of each: 7 bytes and 4
  // units. Unit 2 falls inside the emoji, so the exact lookup refuses it and the lenient one goes
  // back to byte 2.
  const std::string_view text = "é🙏x";
  EXPECT_EQ(utf16_length(text), 4U);
  EXPECT_EQ(utf16_offset_of(text, 6), 3U);
  EXPECT_EQ(exact_byte_offset_of(text, 3), 6U);
  EXPECT_EQ(exact_byte_offset_of(text, 2), std::nullopt);
  EXPECT_EQ(exact_byte_offset_of(text, 5), std::nullopt);
  EXPECT_EQ(byte_offset_of(text, 2), 2U);
  EXPECT_EQ(byte_offset_of(text, 99), text.size());
  EXPECT_EQ(truncate_utf8(text, 5), "é");
  EXPECT_EQ(from_utf16(to_utf16(text)), text);
  // The cut keeps only the first half of the emoji's surrogate pair.
  EXPECT_EQ(from_utf16(to_utf16(text).substr(0, 2)), "é\uFFFD");
}

TEST(Format, QuotingEscapesWhatWouldNotPrint) {
  EXPECT_EQ(quote("a \"b\"\\\n\x7F é"), R"("a \"b\"\\\n\u{7f} é")");
}

TEST(Format, FloatsAreShortestAndHaveNoExponent) {
  // Shortest for a float: widened to double, the same value would need many more digits.
  EXPECT_EQ(shortest_float(0.1F), "0.1");
  EXPECT_EQ(shortest_float(-12.5), "-12.5");
  EXPECT_EQ(shortest_float(1e-7F), "0.0000001");
  EXPECT_EQ(shortest_float(1e20F), "100000000000000000000");
  EXPECT_EQ(shortest_float(std::nan("")), "NaN");
  EXPECT_EQ(shortest_float_with_point(0.0F), "0.0");
  EXPECT_EQ(shortest_float_with_point(-std::numeric_limits<double>::infinity()), "-inf");
}

}  // namespace
}  // namespace qlm_base

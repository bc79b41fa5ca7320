/*
 * Checks the small value helpers of qlm_base: saturating arithmetic, printed and random ids,
 * digests, timestamps and JSON parsing. The tests share no state and can run in any order. The
 * digest tests build on each other in meaning: fixed strings pin `blake3` itself, and `blake3`
 * then serves as the reference for the zero-tail and by-mebibytes routes. The JSON tests pair
 * accepted texts with refused ones, so that a parser that is too lax fails as surely as one that
 * is too strict.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <set>

#include "core/qlm-base/blake3_tree.h"
#include "core/qlm-base/clock.h"
#include "core/qlm-base/format.h"
#include "core/qlm-base/hash.h"
#include "core/qlm-base/id.h"
#include "core/qlm-base/json/json.h"
#include "core/qlm-base/saturating.h"

namespace qlm_base {
namespace {

// A tag that serves only to instantiate `Id`. Its name is what `debug_string` puts before the
// parenthesised digits.
struct ThingTag {
  static constexpr std::string_view name = "ThingId";
};

TEST(Saturating, ClampsInsteadOfWrapping) {
  // The true result, -2, lies below the unsigned range, so the lower bound 0 comes back.
  EXPECT_EQ(saturating_sub(3U, 5), 0U);
  EXPECT_EQ(saturating_sub(INT32_MAX, -1), INT32_MAX);
  EXPECT_EQ(saturating_add(INT32_MIN, -1), INT32_MIN);
  // The bound follows the sign of the true product: a positive times a negative overflows
  // downwards, to the minimum.
  EXPECT_EQ(saturating_mul(INT64_MAX, -2), INT64_MIN);
  EXPECT_EQ(saturating_cast<std::uint8_t>(-4), 0);
  // 1.9e19 is above 2^64 - 1, about 1.845e19, so the cast gives the maximum.
  EXPECT_EQ(saturating_cast<std::uint64_t>(1.9e19), UINT64_MAX);
  // A fraction is cut towards zero, which gives -2 and not -3.
  EXPECT_EQ(saturating_cast<int>(-2.9F), -2);
  // NaN is neither above nor below the range, so no bound fits it; it becomes 0, and no range
  // contains it.
  EXPECT_EQ(saturating_cast<int>(std::nan("")), 0);
  EXPECT_FALSE(is_within(std::nan(""), 0, 1));
}

TEST(Id, PrintsSixteenDigits) {
  // The digits are hexadecimal and padded to the full 64 bits: 255 is ff after fourteen zeros.
  EXPECT_EQ(fmt::format("{}", Id<ThingTag>{255}), "00000000000000ff");
  EXPECT_EQ(Id<ThingTag>{4096}.debug_string(), "ThingId(0000000000001000)");
}

TEST(Id, GeneratorsRepeatNeitherThemselvesNorEachOther) {
  auto first = RandomIdGen::from_os_entropy();
  auto second = RandomIdGen::from_os_entropy();
  std::set<std::uint64_t> minted;
  // Both generators feed one set, so a value repeated within either or between the two leaves
  // fewer than 2 * 500 = 1000 entries.
  for (int draw = 0; draw < 500; ++draw) minted.insert({first.next_nonzero(), second.next_nonzero()});
  EXPECT_EQ(minted.size(), 1000U);
}

TEST(Hash, MatchesThePublishedVectors) {
  EXPECT_EQ(to_hex(blake3("")), "af1349b9f5f9a1a6a0404dea36dcc9499bcb25c9adc112b7cc9a93cae41f3262");
  EXPECT_EQ(to_hex(sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // Little-endian order puts the low byte 0x61 first, so the integer adds "ab", and "c" completes
  // "abc". This also shows that several updates equal one.
  EXPECT_EQ(Blake3().update_le(std::uint16_t{0x6261}).update("c").finish(), blake3("abc"));
}

// Each case hashes a head of varied bytes and its zeros both ways, the second time with the head's
// last byte changed, so that no remembered part of the tree can stand in for the head's.
TEST(Hash, AZeroTailGivesTheDigestOfTheWholeInput) {
  struct Case {
    std::size_t head;
    std::size_t total;
  };
  constexpr std::size_t kib = 1024;
  // The heads run from none to the whole input, so both the all-zero text and the text without a
  // tail are covered.
  const Case cases[] = {
      {0, 4096 * kib},
      {2 * kib, 4096 * kib},
      {96 * kib, 4096 * kib},
      {819 * kib, 4096 * kib},
      {4096 * kib, 4096 * kib},
      {kib, 2 * kib},
      {2 * kib, 2 * kib},
      {3 * kib, 64 * kib},
      {1500, 64 * kib},     // not whole chunks
      {5 * kib, 96 * kib},  // not a power of two
      {kib, kib},
  };
  for (const auto& [head, total] : cases) {
    std::string whole(total, '\0');
    for (std::size_t at = 0; at < head; ++at) whole[at] = static_cast<char>((at * 2654435761U) >> 13);
    // A view into `whole`, not a copy, so the byte changed below reaches both the head and the
    // reference digest.
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(whole.data()), head);
    EXPECT_EQ(blake3_zero_tail(bytes, total), blake3(whole)) << head << " of " << total;
    // An empty head has no last byte, and `head - 1` would wrap around.
    if (head > 0) {
      whole[head - 1] = static_cast<char>(~whole[head - 1]);
      EXPECT_EQ(blake3_zero_tail(bytes, total), blake3(whole)) << "last byte changed, " << head;
    }
  }
}

// Bytes that repeat nowhere, so that a mebibyte hashed at the wrong place gives another digest.
std::string unrepeating_bytes(std::size_t size) {
  std::string bytes(size, '\0');
  // The start must not be zero: shifts and exclusive-ors of zero stay zero, and the string would
  // hold a single repeated byte. Being fixed, it gives the same bytes on each run.
  std::uint64_t state = 0x9E3779B97F4A7C15;
  for (char& byte : bytes) {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    byte = static_cast<char>(state >> 56);
  }
  return bytes;
}

TEST(Hash, ByMebibytesOnSeveralThreadsIsTheSameDigestAsInOneStream) {
  constexpr std::size_t mebibyte = std::size_t{1} << 20;
  // Built once at the largest size; each case below takes a prefix of it.
  const std::string all = unrepeating_bytes(33 * mebibyte + 5);
  // Around the edges of a block, a chunk and a mebibyte, and over more than one round of threads.
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, mebibyte, mebibyte + 1, 2 * mebibyte,
                                 2 * mebibyte + 63, 2 * mebibyte + 64, 2 * mebibyte + 1023, 2 * mebibyte + 1024,
                                 2 * mebibyte + 1025, 3 * mebibyte - 1, 7 * mebibyte, 8 * mebibyte + 4096 + 7,
                                 17 * mebibyte + 5, 33 * mebibyte + 5}) {
    const std::string_view bytes = std::string_view(all).substr(0, size);
    for (const unsigned threads : {1U, 2U, 4U}) {
      // A plain int, so the count relies on the callback not running on two threads at once.
      int asked = 0;
      const auto digest = blake3_by_mebibytes(
          size, threads,
          [&](std::uint64_t offset, std::span<char> buffer) {
            // Reads shared bytes and writes only to the buffer it was handed, so calls on several
            // threads need no lock.
            bytes.substr(offset, buffer.size()).copy(buffer.data(), buffer.size());
            return true;
          },
          [&] { return ++asked > 0; });
      EXPECT_EQ(digest, blake3(bytes)) << size << " bytes on " << threads << " threads";
      // The callback is asked once for each mebibyte begun: 0 times for no bytes, once for one
      // byte, and 34 times for 33 mebibytes and 5 bytes.
      EXPECT_EQ(asked, (size + mebibyte - 1) / mebibyte) << size << " bytes on " << threads << " threads";
    }
  }
}

TEST(Hash, ByMebibytesStopsWhenAskedOrWhenAReadFallsShortAndPassesOnAFailure) {
  constexpr std::uint64_t size = std::uint64_t{40} << 20;
  const auto fill = [](std::uint64_t, std::span<char> buffer) {
    std::ranges::fill(buffer, 'x');
    return true;
  };
  int asked = 0;
  // The third answer is the first false one. The count of exactly 3 shows that nothing is asked
  // after a refusal.
  EXPECT_EQ(blake3_by_mebibytes(size, 4, fill, [&] { return ++asked < 3; }), std::nullopt);
  EXPECT_EQ(asked, 3);

  const auto short_at_the_end = [&](std::uint64_t offset, std::span<char> buffer) {
    // Fails only for the read that reaches the end of the input, so all earlier reads succeed and
    // the last alone must void the digest.
    return offset + buffer.size() < size && fill(offset, buffer);
  };
  EXPECT_EQ(blake3_by_mebibytes(size, 4, short_at_the_end, [] { return true; }), std::nullopt);

  const auto failing = [&](std::uint64_t offset, std::span<char> buffer) {
    // Throws only if a read starts at exactly 21 mebibytes, so the test depends on reads that
    // start on mebibyte boundaries.
    if (offset == std::uint64_t{21} << 20) throw std::runtime_error("the disk went away");
    return fill(offset, buffer);
  };
  EXPECT_THROW((void)blake3_by_mebibytes(size, 4, failing, [] { return true; }), std::runtime_error);
}

TEST(Clock, TimestampsAreUtc) {
  EXPECT_EQ(utc_timestamp(0), "1970-01-01T00:00:00.000Z");
  // The argument is in milliseconds, so its last three digits, 042, become the fraction. The date
  // is a leap day.
  EXPECT_EQ(utc_timestamp(1'709'199'005'042), "2024-02-29T09:30:05.042Z");
}

TEST(Json, IntegersAreExactOrRefused) {
  const Json json =
      *parse_json(R"({"big":18446744073709551615,"over":18446744073709551616,"real":1.0,"minus":-1})");
  EXPECT_EQ(as_u64(member(json, "big")), UINT64_MAX);
  EXPECT_EQ(as_i64(member(json, "big")), std::nullopt);
  // One is 2^64, one past the maximum; one is written as a real though its value is whole; one is
  // negative; and one is no key of the object.
  for (const char* key : {"over", "real", "minus", "absent"})
    EXPECT_EQ(as_u64(member(json, key)), std::nullopt) << key;
}

TEST(Json, LooseTextIsRefusedWithItsReason) {
  // The text with a NUL needs its explicit length of 4, or the string would end at the NUL and be
  // a valid "{}". In the duplicate case the nested `a` is harmless; the second one in the outer
  // object is the repeat.
  const std::pair<std::string, std::string> cases[] = {
      {"  ", "EOF while parsing a value"},
      {"{}\n x", "trailing characters at line 2 column 2"},
      {R"({"a":{"a":1},"a":2})", "duplicate field `a`"},
      {std::string("{}\0{", 4), "NUL"},
      {std::string(100'000, '['), "recursion limit exceeded"},
      {"1e999", "number out of range"},
      {"\"\xFF\"", "UTF-8"},
  };
  for (const auto& [text, reason] : cases) {
    const auto json = parse_json(text);
    ASSERT_FALSE(json.has_value()) << reason;
    EXPECT_THAT(json.error(), testing::HasSubstr(reason));
  }
  // Keys need to be unique only within their own object.
  EXPECT_TRUE(parse_json(R"([{"a":{"b":1},"b":2},{"a":3}])").has_value());
}

TEST(Json, ReadsEveryFormOfValueAndRefusesTheLooseOnes) {
  // Starts with a byte order mark, which is accepted. The same letter appears both as an escape
  // and as raw UTF-8, and a pair of surrogate escapes must join into one character.
  const auto json = parse_json("\xEF\xBB\xBF {\"s\": \"a\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\ud83d\\ude00\u00e9\",\n"
                               " \"n\": [0, -0, -9223372036854775808, -9223372036854775809, 1.5e3, 1e-400, true, false, null],"
                               " \"e\": {}, \"l\": []}");
  ASSERT_TRUE(json.has_value()) << json.error();
  EXPECT_EQ(member(*json, "s").get<std::string>(), "a\"\\/\b\f\n\r\t\u00e9\U0001F600\u00e9");
  const Json& numbers = member(*json, "n");
  EXPECT_EQ(as_u64(numbers[0]), 0U);
  EXPECT_EQ(as_i64(numbers[1]), 0);
  EXPECT_EQ(as_i64(numbers[2]), INT64_MIN);
  // One below the 64-bit minimum, so it is kept as a floating-point number.
  EXPECT_TRUE(numbers[3].is_number_float());
  EXPECT_EQ(numbers[4].get<double>(), 1500.0);
  // Too small for a double, it reads as zero, whereas the too large 1e999 is refused.
  EXPECT_EQ(numbers[5].get<double>(), 0.0);
  EXPECT_EQ(to_json_text(*json), to_json_text(*parse_json(to_json_text(*json))));

  // The raw byte cases are an overlong slash, an encoded surrogate and a value above U+10FFFF.
  for (const char* loose : {"{\"a\":1,}", "[1,]", "[01]", "[1.]", "[.5]", "[+1]", "[-]", "[1e]", "tru", "nul", "'a'",
                            "\"\\x\"", "\"\\ud800\"", "\"\\udc00\"", "\"\\ud800\\u0041\"", "\"\\u12\"", "\"a\tb\"",
                            "\"\xC0\xAF\"", "\"\xED\xA0\x80\"", "\"\xF4\x90\x80\x80\"", "\"open", "{\"a\" 1}",
                            "{1:2}", "[1 2]", "// note\n1", "/* x */ 1", "NaN", "[Infinity]"}) {
    EXPECT_FALSE(parse_json(loose).has_value()) << loose;
  }
  // A repeated key is found however many keys come before it.
  std::string many = "{";
  // Each entry ends with a comma, so the text is completed by one more key, first a new one and
  // then a repeat.
  for (int i = 0; i < 40; ++i) many += fmt::format("\"k{}\":{},", i, i);
  EXPECT_TRUE(parse_json(many + "\"last\":0}").has_value());
  EXPECT_THAT(parse_json(many + "\"k3\":0}").error(), testing::HasSubstr("duplicate field `k3`"));
  // Nesting up to the limit reads; one more is refused.
  EXPECT_TRUE(parse_json(std::string(128, '[') + std::string(128, ']')).has_value());
  EXPECT_FALSE(parse_json(std::string(130, '[') + "1" + std::string(130, ']')).has_value());
}

}  // namespace
}  // namespace qlm_base

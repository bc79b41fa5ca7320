/*
 * Pins down the chunk format for messages over Bluetooth by running Chunker and Reassembler, alone
 * and against each other, and checks the size limit of the info JSON. In the expected bytes, the
 * top three bits of a chunk's first byte flag first (0x80), last (0x40) and close (0x20), and the
 * low five carry a sequence number. A first chunk then has a two-byte big-endian length. Both
 * classes keep their count between calls, so a pair has to be used in step from its first chunk.
 */
#include "core/qlm-net/remote/ble/chunks.h"

#include <gmock/gmock.h>

namespace qlm_net::remote::ble {
namespace {

std::vector<std::string> cut(std::size_t length, std::size_t chunk) {
  Chunker chunker;
  return chunker.message(std::string(length, 'm'), chunk).value();
}

TEST(Chunker, CutsAMessageByTheChunkSizeAndFlagsItsEnds) {
  const auto one = cut(1, 20);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0], std::string("\xC0\x00\x01m", 4));

  // The first chunk spends 3 bytes on its header, so at 20 bytes it holds 17 of payload; an 18th
  // byte needs a second chunk.
  const std::pair<std::size_t, std::size_t> counts[][1] = {{{17, 1}}, {{18, 2}}};
  for (const auto& [entry] : counts) EXPECT_EQ(cut(entry.first, 20).size(), entry.second);
  const auto two = cut(18, 20);
  EXPECT_EQ(two[0].size(), 20u);
  EXPECT_EQ(two[1], std::string("\x41m", 2));
  // 509 bytes fit in the first chunk and 511 in each later one: the remaining 65026 bytes take 128
  // more, 129 in all.
  EXPECT_EQ(cut(65535, 512).size(), 129u);

  Chunker chunker;
  // A message must have 1 to 65535 bytes, what the two-byte length can declare, and a chunk size
  // of at least 20.
  EXPECT_FALSE(chunker.message("", 20));
  EXPECT_FALSE(chunker.message(std::string(65536, 'm'), 512));
  EXPECT_FALSE(chunker.message("m", 19));
}

TEST(Chunker, NumbersEveryChunkAndWrapsAtThirtyTwo) {
  Chunker chunker;
  // 760 bytes make 41 chunks: 17 bytes in the first, then 743 at up to 19 each. The close
  // therefore takes number 41 % 32 = 9 and starts with 0xE9.
  const auto chunks = chunker.message(std::string(40 * 19, 'm'), 20).value();
  ASSERT_GT(chunks.size(), 32u);
  for (std::size_t i = 0; i < chunks.size(); ++i) EXPECT_EQ(static_cast<std::uint8_t>(chunks[i][0]) & 0x1F, i % 32);
  const std::string close = chunker.close(1000, "timeout", 20);
  EXPECT_EQ(static_cast<std::uint8_t>(close[0]), 0xE0 | (chunks.size() % 32));
  EXPECT_EQ(close.substr(1), std::string("\x03\xE8", 2) + "timeout");
}

TEST(Chunker, CutsACloseReasonBeforeACharacterNeverInsideIt) {
  Chunker chunker;
  std::string reason;
  for (int i = 0; i < 20; ++i) reason += "é";
  const std::string close = chunker.close(4400, reason, 5);  // the size is taken as 20
  // After the 3 header bytes 17 are left; "é" takes two, so eight of them fit and the odd byte
  // stays unused.
  EXPECT_EQ(close.size(), 3u + 16u);
}

TEST(Reassembler, GivesAMessageWholeOnceItsLastChunkArrives) {
  Chunker chunker;
  const std::string message(1000, 'x');
  Reassembler reassembler;
  const auto chunks = chunker.message(message, 64).value();
  for (std::size_t i = 0; i + 1 < chunks.size(); ++i) EXPECT_TRUE(std::holds_alternative<NotYet>(reassembler.push(chunks[i])));
  const auto whole = reassembler.push(chunks.back());
  ASSERT_TRUE(std::holds_alternative<Whole>(whole));
  EXPECT_EQ(std::get<Whole>(whole).bytes, message);

  const auto closed = reassembler.push(chunker.close(1000, "bye", 20));
  ASSERT_TRUE(std::holds_alternative<ClosedBy>(closed));
  EXPECT_EQ(std::get<ClosedBy>(closed).code, 1000);
  EXPECT_EQ(std::get<ClosedBy>(closed).reason, "bye");
  // This chunk carries the right next number, so it is refused because a close has already been
  // received.
  EXPECT_TRUE(std::holds_alternative<Rejected>(reassembler.push(chunker.message("m", 20).value()[0])));
}

TEST(Reassembler, RejectsEveryChunkThatBreaksTheRules) {
  const std::pair<std::string, std::string_view> cases[] = {
      {std::string(), "an empty write"},
      {std::string("\x80\x00\x01", 3), "a first chunk without payload"},
      {std::string("\x80\x00\x00m", 4), "a declared length of 0"},
      {std::string("\x40", 1), "a continuation of 1 byte"},
      {std::string("\x40m", 2), "a continuation with no message begun"},
      {std::string("\xC1\x00\x01m", 4), "the wrong sequence number"},
      {std::string("\xC0\x00\x01mm", 5), "more than the declared length"},
      {std::string("\x80\x00\x01m", 4), "a complete message without its last flag"},
      {std::string("\xE0\x03", 2), "a close chunk too short"},
      {std::string("\xA0\x03\xE8", 3), "a close chunk without its first and last flags"},
      {std::string(513, '\xC0'), "a chunk over 512 bytes"},
  };
  for (const auto& [chunk, what] : cases) {
    // A fresh reassembler expects number 0, so an earlier case can't cause the rejection of a
    // later one.
    Reassembler reassembler;
    EXPECT_TRUE(std::holds_alternative<Rejected>(reassembler.push(chunk))) << what;
  }
  Reassembler midway;
  EXPECT_TRUE(std::holds_alternative<NotYet>(midway.push(std::string("\x80\x00\x03m", 4))));
  // 0x81 carries the expected number 1, which leaves the first flag as the reason for the
  // rejection.
  EXPECT_TRUE(std::holds_alternative<Rejected>(midway.push(std::string("\x81\x00\x01m", 4)))) << "a first chunk midway";
}

TEST(BleInfo, NamesTheComputerAndShortensTheNameByWholeCharacters) {
  EXPECT_EQ(info("0011223344556677", "Hall"), R"({"id":"0011223344556677","name":"Hall","v":1})");
  const std::string long_name = info("0011223344556677", std::string(600, 'a'));
  EXPECT_EQ(long_name.size(), 512u);
  // The JSON around the name takes 41 bytes, which leaves 471 of the 512.
  EXPECT_THAT(long_name, testing::HasSubstr(std::string(471, 'a') + "\""));
  std::string wide;
  for (int i = 0; i < 300; ++i) wide += "é";
  const std::string cut = info("0011223344556677", wide);
  EXPECT_LE(cut.size(), 512u);
  // 471 is odd and "é" takes two bytes, so 235 of them fit and the result is 511 bytes.
  EXPECT_GE(cut.size(), 511u);
  EXPECT_THAT(cut, testing::EndsWith("é\",\"v\":1}"));
}

}  // namespace
}  // namespace qlm_net::remote::ble

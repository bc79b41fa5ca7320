/*
 * Checks how pairing codes, typed entries, links and LAN addresses are formed, and then how
 * PairingDesk moves a code from offered to used, expired or burned. The desk tests pass the time
 * into each call, so expiry is checked without sleeping.
 */
#include <gtest/gtest.h>

#include <array>

#include "core/qlm-net/remote/pairing/pairing.h"

namespace qlm_net::remote::pairing {
namespace {

using namespace std::chrono_literals;
using Clock = PairingDesk::Clock;

// Each symbol holds five bits, lowest bits first: 31 fills the first symbol as Z, and 1 << 5 lands
// in the second as 1.
TEST(Pairing, CodesAreTenSymbolsOfTheAlphabetFromTheLowFiftyBits) {
  EXPECT_EQ(code_from(0), "0000000000");
  EXPECT_EQ(code_from(31), "Z000000000");
  EXPECT_EQ(code_from(1ull << 5), "0100000000");
  EXPECT_EQ(code_from(~0ull), "ZZZZZZZZZZ");
  // Bit 50 lies past the ten symbols and is dropped, so only the low bit shows.
  EXPECT_EQ(code_from((1ull << 50) | 1), "1000000000");
}

TEST(Pairing, NormalizesWhatAPersonTypes) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"ab12-cd 34ef", "AB12CD34EF"}, {"oIl", "011"}, {"a.b", "A.B"}, {"a\tb", "A\tB"}, {" ", ""},
  };
  for (const auto& [typed, normal] : cases) EXPECT_EQ(normalize(typed), normal) << typed;
}

// The addresses in these two tests are values written into a link or chosen from a list: nothing
// connects to them.
TEST(Pairing, TheLinkCarriesTheHostKeyCodeAndPercentEncodedName) {
  std::array<std::uint8_t, 32> key{};
  key.fill(0xfb);  // "+/" in the standard alphabet
  const std::string link = qr_string("192.168.1.20:47862", key, "ABCDEFGHJK", "Anna's Mac-1.local_~ é");
  // 32 bytes make 43 base64url characters without padding; the 5 skips "&key=".
  const std::string key_text = link.substr(link.find("&key=") + 5, 43);
  EXPECT_EQ(key_text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
            std::string::npos);
  EXPECT_EQ(link, "quillmere://pair?v=1&host=192.168.1.20:47862&key=" + key_text +
                      "&code=ABCDEFGHJK&name=Anna%27s%20Mac-1.local_~%20%C3%A9");
}

TEST(Pairing, ChoosesTheAddressAPhoneOnTheNetworkCanReach) {
  // The numbers hold the first octet highest: 0xc0a80114 is 192.168.1.20. A private address wins
  // over a public one, that over a link-local one, and an empty list gives loopback.
  const auto pick = [](std::initializer_list<std::uint32_t> list) {
    return dotted(lan_address(std::span(list.begin(), list.size())));
  };
  EXPECT_EQ(pick({0xa9fe0304, 0xcb007105, 0xc0a80114}), "192.168.1.20");
  EXPECT_EQ(pick({0xa9fe0304, 0xcb007105}), "203.0.113.5");
  EXPECT_EQ(pick({0xa9fe0304}), "169.254.3.4");
  EXPECT_EQ(pick({0xac1f0001, 0x0a000001}), "172.31.0.1");
  EXPECT_EQ(pick({}), "127.0.0.1");
}

TEST(PairingDesk, UsesACodeOnceAndOnlyWithinItsLifetime) {
  PairingDesk desk(300s);
  const auto start = Clock::now();
  EXPECT_EQ(desk.present("0000000000", start), Entry::expired_or_used);  // no live code

  const std::string first = desk.offer(start);
  const std::string second = desk.offer(start);
  // Two offers may draw the same code, and then the first would be right.
  if (first != second) EXPECT_EQ(desk.present(first, start), Entry::wrong);
  std::string typed = second;
  for (char& c : typed) c = static_cast<char>(std::tolower(c));
  typed.insert(5, "-");
  EXPECT_EQ(desk.present(typed, start + 1s), Entry::right);
  EXPECT_EQ(desk.present(second, start + 2s), Entry::expired_or_used);

  const std::string late = desk.offer(start);
  EXPECT_EQ(desk.present(late, start + 301s), Entry::expired_or_used);
}

TEST(PairingDesk, FiveWrongEntriesBurnTheCode) {
  PairingDesk desk(300s);
  const auto now = Clock::now();
  std::string code = desk.offer(now);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(desk.present("wrong", now), Entry::wrong);
  EXPECT_EQ(desk.present(code, now), Entry::right);

  // A new offer starts the count of wrong entries again.
  code = desk.offer(now);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(desk.present("wrong", now), Entry::wrong);
  EXPECT_EQ(desk.present("wrong", now), Entry::burned);
  EXPECT_EQ(desk.present(code, now), Entry::expired_or_used);
  EXPECT_EQ(reason_of(Entry::burned), burned_reason);
}

}  // namespace
}  // namespace qlm_net::remote::pairing

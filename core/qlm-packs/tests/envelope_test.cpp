/*
 * Writes envelopes by hand from a chosen version, key id, payload and signature, so that one part
 * can be wrong while the others hold. The tests show which differences in form envelope::open
 * accepts, and which fault it reports when it refuses. The keyring test uses the same helpers to
 * show which keys are kept, by opening envelopes signed with each.
 */
#include <gmock/gmock.h>
#include <sodium.h>

#include "core/qlm-base/base64.h"
#include "core/qlm-base/json/json.h"
#include "core/qlm-packs/envelope.h"
#include "tests/support/net/pack_host.h"

namespace qlm_packs {
namespace {

using qlm_test::net::test_signing_keys;

const auto keys = test_signing_keys(1);
const auto other_keys = test_signing_keys(2);

Keyring trusting(const qlm_base::Ed25519KeyPair& pair, std::string kid = "k1") { return Keyring::from_public({{kid, pair.public_key}}); }

std::string b64(std::string_view bytes) { return qlm_base::base64url_encode(bytes); }
// Signs the message bytes as they are; only the signature is then encoded. Callers pass the raw
// payload here and its base64url form to envelope().
std::string sig_of(std::string_view message, const qlm_base::Ed25519KeyPair& pair = keys) {
  const auto signature = qlm_base::ed25519_sign(pair, message);
  return b64(std::string_view(reinterpret_cast<const char*>(signature.data()), signature.size()));
}
// The version goes in without quotes, so a case can supply 1.0, -1 or a quoted "1" and have it
// stand in the JSON unchanged.
std::string envelope(std::string_view v, std::string_view kid, std::string_view payload, std::string_view sig) {
  return fmt::format(R"({{"v":{},"kid":"{}","payload":"{}","sig":"{}"}})", v, kid, payload, sig);
}

TEST(Envelope, OpensInAnyMemberOrderOrAsAnArray) {
  const std::string sig = sig_of("hello");
  // Members are found by name and an unknown one, here note, is passed over. The array form below
  // has no names, so its order is fixed: version, key id, payload, signature.
  const auto reordered = envelope::open(
      fmt::format(R"({{"sig":"{}","payload":"{}","note":[1,{{}}],"kid":"k1","v":1}})", sig, b64("hello")), trusting(keys));
  ASSERT_TRUE(reordered) << reordered.error().what();
  EXPECT_EQ(reordered->payload, "hello");
  EXPECT_EQ(reordered->kid, "k1");
  EXPECT_TRUE(envelope::open(fmt::format(R"( [1,"k1","{}","{}"] )", b64("hello"), sig), trusting(keys)));
  EXPECT_TRUE(envelope::open(envelope("1", "k1", "", sig_of("")), trusting(keys))) << "the empty message";
  EXPECT_EQ(envelope::open(envelope::seal("k1", "sealed", keys), trusting(keys))->payload, "sealed");
}

TEST(Envelope, IsRefusedWithTheFirstFaultItHas) {
  const std::string hello = b64("hello");
  const std::string sig = sig_of("hello");
  auto grown_scalar = [&] {
    // S + L still satisfies the group equation, and is refused for not being below the order.
    auto signature = qlm_base::ed25519_sign(keys, "hello");
    unsigned char order[32] = {0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7, 0xa2, 0xde, 0xf9, 0xde, 0x14,
                               0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10};
    // The second half of an Ed25519 signature is the scalar S, stored lowest byte first as
    // sodium_add expects. The first half, R, stays as it was.
    sodium_add(signature.data() + 32, order, 32);
    return b64(std::string_view(reinterpret_cast<const char*>(signature.data()), 64));
  };
  const struct {
    std::string name;
    std::string bytes;
    // Matched as a prefix. A sig of 63 or 65 bytes is well-formed base64url but gets the same
    // message as a malformed one, because the length is part of that check. With payload "a" and
    // sig "b" both are malformed, and the payload is named.
    std::string refusal;
  } cases[] = {
      {"three in an array", fmt::format(R"(["1","k1","{}"])", hello), "not a catalogue envelope: "},
      {"no sig", fmt::format(R"({{"v":1,"kid":"k1","payload":"{}"}})", hello), "not a catalogue envelope: missing field `sig`"},
      {"v as 1.0", envelope("1.0", "k1", hello, sig), "not a catalogue envelope: "},
      {"v as text", envelope("\"1\"", "k1", hello, sig), "not a catalogue envelope: "},
      {"v negative", envelope("-1", "k1", hello, sig), "not a catalogue envelope: "},
      {"v too wide", envelope("4294967296", "k1", hello, sig), "not a catalogue envelope: "},
      {"v twice", fmt::format(R"({{"v":1,"v":1,"kid":"k1","payload":"{}","sig":"{}"}})", hello, sig), "not a catalogue envelope: "},
      {"a second object", envelope("1", "k1", hello, sig) + "{}", "not a catalogue envelope: "},
      {"version 2", envelope("2", "k1", hello, sig), "envelope version 2, this build reads 1"},
      {"kid in capitals", envelope("1", "K1", hello, sig), "signed with \"K1\", a key this build does not trust"},
      {"padded payload", envelope("1", "k1", b64("hell") + "=", sig), "payload is not valid base64url"},
      {"standard alphabet", envelope("1", "k1", "+/+/", sig), "payload is not valid base64url"},
      {"63-byte sig", envelope("1", "k1", hello, b64(std::string(63, 'x'))), "sig is not valid base64url"},
      {"65-byte sig", envelope("1", "k1", hello, b64(std::string(65, 'x'))), "sig is not valid base64url"},
      {"payload fault first", envelope("1", "k1", "a", "b"), "payload is not valid base64url"},
      {"signed over the text", envelope("1", "k1", hello, sig_of(hello)), "the signature does not verify"},
      {"another key", envelope("1", "k1", hello, sig_of("hello", other_keys)), "the signature does not verify"},
      {"scalar plus the order", envelope("1", "k1", hello, grown_scalar()), "the signature does not verify"},
  };
  for (const auto& c : cases) {
    const auto opened = envelope::open(c.bytes, trusting(keys));
    ASSERT_FALSE(opened) << c.name;
    EXPECT_THAT(opened.error().what(), testing::StartsWith(c.refusal)) << c.name;
  }
  // An empty keyring opens nothing, and says so in the same words as for an unknown id.
  EXPECT_THAT(envelope::open(envelope("1", "k1", hello, sig), Keyring{}).error().what(),
              testing::HasSubstr("a key this build does not trust"));
}

TEST(Keyring, TakesTheFirstOfAnIdAndLeavesOutWhatIsNoPoint) {
  // The first key keeps the id. The second is not held as a fallback, so what it signed is
  // refused.
  const Keyring twice = Keyring::from_public({{"k1", keys.public_key}, {"k1", other_keys.public_key}});
  EXPECT_TRUE(envelope::open(envelope("1", "k1", b64("m"), sig_of("m")), twice));
  EXPECT_FALSE(envelope::open(envelope("1", "k1", b64("m"), sig_of("m", other_keys)), twice));

  qlm_base::Ed25519PublicKey not_a_point{};
  not_a_point.fill(0xff);
  // The top bit holds the sign of x and the bytes run from lowest to highest. With 0x7f here, y is
  // 2^255 - 1, while the prime is 2^255 - 19.
  not_a_point[31] = 0x7f;  // y above the field's prime
  qlm_base::Ed25519PublicKey no_root{};
  no_root[0] = 2;  // y = 2: (y² - 1) / (d y² + 1) has no square root
  // The usable key comes last, to show that a rejected entry does not end the reading.
  const Keyring kept = Keyring::from_public({{"bad", not_a_point}, {"none", no_root}, {"k1", keys.public_key}});
  ASSERT_EQ(kept.entries().size(), 1U);
  EXPECT_EQ(kept.entries()[0].kid, "k1");
  // Entries are separated by commas, each an id, a colon and a key. One without a colon and one
  // with a key far too short are dropped, and the good one stays.
  EXPECT_EQ(Keyring::from_setting(qlm_test::net::key_setting("k1", keys) + ",broken,x:AAAA").entries().size(), 1U);
}

}  // namespace
}  // namespace qlm_packs

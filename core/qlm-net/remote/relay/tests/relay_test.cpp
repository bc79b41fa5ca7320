/*
 * Checks that a room name is a repeatable string of 32 lowercase hex digits that changes with the
 * public key, and that either side of a key pair exchange computes the same proof from its own
 * secret and the other's public key.
 */
#include "core/qlm-net/remote/relay/relay.h"

#include <gmock/gmock.h>

#include "core/qlm-net/remote/noise/noise.h"

namespace qlm_net::remote::relay {
namespace {

TEST(RelayRoom, IsNamedFromThePublicKeyAloneAndProvedOnlyWithItsSecret) {
  const auto computer = noise::KeyPair::generate();
  const auto other = noise::KeyPair::generate();
  const std::string name = room(computer.public_key);
  EXPECT_THAT(name, testing::MatchesRegex("[0-9a-f]{32}"));
  EXPECT_EQ(room(computer.public_key), name);
  EXPECT_NE(room(other.public_key), name);
  EXPECT_EQ(room_label.size(), 23u);
  EXPECT_EQ(proof_label.size(), 24u);

  // The relay checks the proof from its own secret and the computer's public key.
  const auto relay = noise::KeyPair::generate();
  const auto made = proof(computer.secret, relay.public_key, "nonce", name);
  // Stops the test here, since two empty results would compare equal below and prove nothing.
  ASSERT_TRUE(made);
  EXPECT_EQ(proof(relay.secret, computer.public_key, "nonce", name), made);
  EXPECT_NE(proof(relay.secret, other.public_key, "nonce", name), made);
  EXPECT_NE(proof(computer.secret, relay.public_key, "another nonce", name), made);
  EXPECT_FALSE(proof(computer.secret, Key{}, "nonce", name)) << "a low-order key proves nothing";
}

}  // namespace
}  // namespace qlm_net::remote::relay

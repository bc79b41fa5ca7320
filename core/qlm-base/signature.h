// Ed25519 signatures and HMAC-SHA-256, through libsodium. Plain functions; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/qlm-base/hash.h"

namespace qlm_base {

using Ed25519PublicKey = std::array<std::uint8_t, 32>;
using Ed25519Signature = std::array<std::uint8_t, 64>;

// Whether `signature` is a valid pure Ed25519 signature (RFC 8032, no context, no pre-hash) of
// `message` under `key`, in the strict form: the scalar half below the group order, neither the
// key nor the signature's point of small order, a canonical key, and the point recomputed without
// the cofactor equal to the signature's first half byte for byte.
[[nodiscard]] bool ed25519_verify_strict(const Ed25519PublicKey& key, std::string_view message,
                                         const Ed25519Signature& signature);

// A key pair, and a signature under its secret half: for tools and tests that play the signer.
struct Ed25519KeyPair {
  Ed25519PublicKey public_key;
  std::array<std::uint8_t, 64> secret_key;  // libsodium's form: the seed followed by the public key
};
[[nodiscard]] Ed25519KeyPair ed25519_key_pair_from_seed(std::span<const std::uint8_t, 32> seed);
[[nodiscard]] Ed25519Signature ed25519_sign(const Ed25519KeyPair& keys, std::string_view message);

// HMAC-SHA-256 of `message` under a key of any length.
[[nodiscard]] Digest hmac_sha256(std::string_view key, std::string_view message);

// Compares in time that does not depend on where the two differ; false when the lengths differ.
[[nodiscard]] bool equal_in_constant_time(std::string_view a, std::string_view b);

}  // namespace qlm_base

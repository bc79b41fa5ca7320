#include "core/qlm-base/signature.h"

#include <sodium.h>

#include <stdexcept>

namespace qlm_base {
namespace {

const unsigned char* bytes_of(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

void ensure_sodium() {
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw std::runtime_error("libsodium could not start");
}

}  // namespace

// libsodium's verification, built without its compatibility switch, is the strict form: it refuses
// a scalar at or above the group order, a small-order point or key, a non-canonical key, and
// compares the recomputed point with the signature's first half without the cofactor.
bool ed25519_verify_strict(const Ed25519PublicKey& key, std::string_view message,
                           const Ed25519Signature& signature) {
  ensure_sodium();
  return crypto_sign_ed25519_verify_detached(signature.data(), bytes_of(message), message.size(),
                                             key.data()) == 0;
}

Ed25519KeyPair ed25519_key_pair_from_seed(std::span<const std::uint8_t, 32> seed) {
  ensure_sodium();
  Ed25519KeyPair keys{};
  crypto_sign_ed25519_seed_keypair(keys.public_key.data(), keys.secret_key.data(), seed.data());
  return keys;
}

Ed25519Signature ed25519_sign(const Ed25519KeyPair& keys, std::string_view message) {
  ensure_sodium();
  Ed25519Signature signature{};
  crypto_sign_ed25519_detached(signature.data(), nullptr, bytes_of(message), message.size(),
                               keys.secret_key.data());
  return signature;
}

Digest hmac_sha256(std::string_view key, std::string_view message) {
  ensure_sodium();
  crypto_auth_hmacsha256_state state;
  crypto_auth_hmacsha256_init(&state, bytes_of(key), key.size());
  crypto_auth_hmacsha256_update(&state, bytes_of(message), message.size());
  Digest digest{};
  crypto_auth_hmacsha256_final(&state, digest.data());
  sodium_memzero(&state, sizeof state);
  return digest;
}

bool equal_in_constant_time(std::string_view a, std::string_view b) {
  ensure_sodium();
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace qlm_base

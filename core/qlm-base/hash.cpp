#include "core/qlm-base/hash.h"

#include <blake3.h>
#include <sodium.h>

#include <cstring>

namespace qlm_base {

struct Blake3::State : blake3_hasher {};

Blake3::Blake3() : state_(std::make_unique_for_overwrite<State>()) { blake3_hasher_init(state_.get()); }

Blake3::~Blake3() = default;

Blake3& Blake3::update(std::string_view bytes) {
  blake3_hasher_update(state_.get(), bytes.data(), bytes.size());
  return *this;
}

Blake3& Blake3::update(std::span<const std::uint8_t> bytes) {
  blake3_hasher_update(state_.get(), bytes.data(), bytes.size());
  return *this;
}

Digest Blake3::finish() const {
  Digest digest{};
  blake3_hasher_finalize(state_.get(), digest.data(), digest.size());
  return digest;
}

struct Sha256::State : crypto_hash_sha256_state {};

Sha256::Sha256() : state_(std::make_unique<State>()) { crypto_hash_sha256_init(state_.get()); }

Sha256::~Sha256() = default;

Sha256& Sha256::update(std::string_view bytes) {
  crypto_hash_sha256_update(state_.get(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return *this;
}

Digest Sha256::finish() const {
  State spent = *state_;  // Finishing wipes the state it is given.
  Digest digest{};
  crypto_hash_sha256_final(&spent, digest.data());
  return digest;
}

Digest blake3(std::string_view bytes) { return Blake3().update(bytes).finish(); }

Digest sha256(std::string_view bytes) { return Sha256().update(bytes).finish(); }

std::uint64_t leading_u64(const Digest& digest) {
  std::uint64_t value = 0;
  std::memcpy(&value, digest.data(), sizeof value);
  return value;
}

}  // namespace qlm_base

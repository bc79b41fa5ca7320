#include "core/qlm-base/hash.h"

#include <blake3.h>
#include <openssl/evp.h>

#include <cstring>
#include <new>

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

// OpenSSL's SHA-256 runs several times faster here than libsodium's portable one.
struct Sha256::State {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  ~State() { EVP_MD_CTX_free(context); }
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
  if (state_->context == nullptr || EVP_DigestInit_ex(state_->context, EVP_sha256(), nullptr) != 1) {
    throw std::bad_alloc();
  }
}

Sha256::~Sha256() = default;

Sha256& Sha256::update(std::string_view bytes) {
  EVP_DigestUpdate(state_->context, bytes.data(), bytes.size());
  return *this;
}

Digest Sha256::finish() const {
  State spent;  // Finishing ends the context it is given, so finish a copy.
  if (spent.context == nullptr || EVP_MD_CTX_copy_ex(spent.context, state_->context) != 1) {
    throw std::bad_alloc();
  }
  Digest digest{};
  unsigned int length = 0;
  EVP_DigestFinal_ex(spent.context, digest.data(), &length);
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

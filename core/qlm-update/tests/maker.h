// The maker's side for the updater's tests: a signing key made for each run, signed listings, and a
// release record for the bytes a test serves. One test thread.
#pragma once

#include <sodium.h>

#include <array>
#include <string>
#include <string_view>

#include "core/qlm-base/base64.h"
#include "core/qlm-base/format.h"
#include "core/qlm-base/hash.h"
#include "core/qlm-base/json/json.h"
#include "core/qlm-base/signature.h"
#include "core/qlm-update/listing.h"

namespace qlm_test::update {

class Maker {
 public:
  Maker() {
    std::array<std::uint8_t, 32> seed{};
    randombytes_buf(seed.data(), seed.size());
    keys_ = qlm_base::ed25519_key_pair_from_seed(seed);
  }

  // The public key as the build setting holds it.
  [[nodiscard]] std::string key() const {
    return qlm_base::base64_encode(
        std::string_view(reinterpret_cast<const char*>(keys_.public_key.data()), 32));
  }
  [[nodiscard]] std::string signature_of(std::string_view payload) const {
    const auto signature = qlm_base::ed25519_sign(keys_, payload);
    return qlm_base::base64_encode(std::string_view(reinterpret_cast<const char*>(signature.data()), 64));
  }
  // {"payload": ..., "signature": ...} over this exact payload text.
  [[nodiscard]] std::string listing_of(std::string_view payload) const {
    qlm_base::Json listing = qlm_base::Json::object();
    listing["payload"] = std::string(payload);
    listing["signature"] = signature_of(payload);
    return qlm_base::to_json_text(listing);
  }
  [[nodiscard]] std::string listing(const qlm_update::Release& release) const {
    return listing_of(qlm_update::listing::payload_of(release));
  }

 private:
  qlm_base::Ed25519KeyPair keys_{};
};

inline qlm_update::Release release_of(std::string version, std::string url, std::string_view bytes) {
  return {.version = std::move(version),
          .url = std::move(url),
          .bytes = bytes.size(),
          .size = "1 KB",
          .sha256 = qlm_base::to_hex(qlm_base::sha256(bytes)),
          .published_at = 1'700'000'000,
          .notes = "Faster slides."};
}

}  // namespace qlm_test::update

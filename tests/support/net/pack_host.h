// A download host of the test's own on loopback: it signs its translation list with a key the
// test made, and serves the list and the packs with whatever faults a test scripts. While it lives
// the environment points a core made afterwards at it (QLM_DOWNLOAD_BASE, QLM_PACKS_KEYS) and
// trusts its authority (SSL_CERT_FILE). One test thread.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

#include "core/qlm-base/base64.h"
#include "core/qlm-base/signature.h"
#include "core/qlm-packs/catalogue.h"
#include "core/qlm-packs/envelope.h"
#include "core/qlm-packs/install/shelf_files.h"
#include "tests/support/net/https_test_server.h"

namespace qlm_test::net {

// Sets an environment variable while it lives, and puts back what was there.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      had_ = true;
      old_ = old;
    }
    setenv(name, value.c_str(), 1);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

inline qlm_base::Ed25519KeyPair test_signing_keys(std::uint8_t seed_byte = 7) {
  std::array<std::uint8_t, 32> seed{};
  seed.fill(seed_byte);
  return qlm_base::ed25519_key_pair_from_seed(seed);
}

// "KID:KEY", as the build setting writes a trusted key.
inline std::string key_setting(std::string_view kid, const qlm_base::Ed25519KeyPair& keys) {
  return std::string(kid) + ":" +
         qlm_base::base64url_encode(std::string_view(reinterpret_cast<const char*>(keys.public_key.data()), 32));
}

class PackHost {
 public:
  PackHost()
      : trust_(server.authority()),
        base_("QLM_DOWNLOAD_BASE", server.url("")),
        keys_variable_("QLM_PACKS_KEYS", key_setting(kid, keys)) {}

  // A list entry for these bytes, served at its file's place; `publish` puts the list up.
  qlm_packs::catalogue::CataloguePack& add_pack(std::string code, const std::string& bytes) {
    qlm_packs::catalogue::CataloguePack pack{
        .code = code, .name = "Test " + code, .language = "en", .version = "1", .file = code + ".qlmbible",
        .size = bytes.size(), .sha256 = qlm_packs::install::hex_digest(bytes), .attribution = "Public domain",
        .canon = "protestant", .export_ = "allow"};
    server.route("/packs/" + pack.file, Reply{.headers = {{"Content-Type", "application/octet-stream"}}, .body = bytes});
    payload.packs.push_back(std::move(pack));
    return payload.packs.back();
  }

  [[nodiscard]] std::string signed_list() const {
    return qlm_packs::envelope::seal(kid, qlm_packs::catalogue::write_payload(payload), keys);
  }
  void publish() { server.route(list_path, Reply::text(signed_list())); }

  inline static const std::string list_path = "/packs/catalogue.json";
  std::string kid = "test-key";
  qlm_base::Ed25519KeyPair keys = test_signing_keys();
  qlm_packs::catalogue::Payload payload{.format = 1, .serial = 1, .issued = "2026-12-01"};
  HttpsTestServer server;

 private:
  TrustAuthority trust_;
  ScopedEnvironment base_;
  ScopedEnvironment keys_variable_;
};

}  // namespace qlm_test::net

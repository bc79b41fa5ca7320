// A certificate authority made afresh for each test server, so that tests trust only what they made.
// Plain values once made; any thread.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct ssl_ctx_st;  // OpenSSL's SSL_CTX, which Asio's `ssl::context::native_handle()` gives.

namespace qlm_test::net {

// A certificate and its private key, both in PEM.
struct Issued {
  std::string certificate_pem;
  std::string key_pem;
};

class TestAuthority {
 public:
  // Makes the authority (an EC P-256 key and a self-signed certificate), writes its certificate to a
  // file of its own, and issues one server certificate for `server_names`: each is an IP address
  // (then an IP subject name) or a host name.
  explicit TestAuthority(std::vector<std::string> server_names = {"localhost", "127.0.0.1"});
  TestAuthority(const TestAuthority&) = delete;
  TestAuthority& operator=(const TestAuthority&) = delete;
  ~TestAuthority();

  // The authority's certificate in PEM, and a file holding it: what a client passes as SSL_CERT_FILE.
  [[nodiscard]] const std::string& certificate_pem() const { return certificate_pem_; }
  [[nodiscard]] const std::filesystem::path& certificate_file() const { return certificate_file_; }

  // The server certificate made at construction.
  [[nodiscard]] const Issued& server() const { return server_; }

  // Another server certificate from the same authority.
  [[nodiscard]] Issued issue(const std::vector<std::string>& names) const;

  // Puts a certificate and its key into an OpenSSL server context.
  static void install(ssl_ctx_st* context, const Issued& issued);

 private:
  std::string certificate_pem_;
  std::string key_pem_;
  std::filesystem::path folder_;
  std::filesystem::path certificate_file_;
  Issued server_;
};

// Sets SSL_CERT_FILE to an authority's file for as long as it lives, and restores the old value.
class TrustAuthority {
 public:
  explicit TrustAuthority(const TestAuthority& authority);
  TrustAuthority(const TrustAuthority&) = delete;
  TrustAuthority& operator=(const TrustAuthority&) = delete;
  ~TrustAuthority();

 private:
  bool had_value_ = false;
  std::string old_value_;
};

}  // namespace qlm_test::net

// The link between this computer and the church's server, and the two pieces that stand on the
// network layer: the signer, which reads the link's secret from the desktop's secret store, and the
// HTTPS transport.
//
// A link code is what the church's server shows when a computer is added: a key id and a 32-byte
// secret, written "KEYID:SECRET" with the secret in base64url. The key id is this computer's
// identity in every body; the secret signs the body with HMAC-SHA-256. The secret lives only in the
// secret store; it is read at the first signing, on the thread that signs, and never written to a
// file, a setting, a log or an error.
//
// Threads: `LinkSigner::sign` and `HttpsTransport::post` block and must not run on the main thread;
// both allow several callers at once.
#pragma once

#include <atomic>
#include <chrono>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/qlm-net/secrets/secret_store.h"
#include "core/qlm-sync/client/client.h"

namespace qlm_sync::client {

inline constexpr std::size_t link_secret_bytes = 32;
inline constexpr std::size_t most_key_id_bytes = 64;
inline constexpr std::size_t most_server_bytes = 2048;
// How long the secret store may take to answer the first signing.
inline constexpr std::chrono::seconds secret_read_wait{10};
// Every request to the church's server is bounded by this, start to end.
inline constexpr std::chrono::seconds request_time_limit{10};

struct LinkCode {
  std::string key_id;
  std::string secret;  // the 32 raw bytes
};

// The code as typed, trimmed; a refusal says what is wrong without quoting the code.
[[nodiscard]] std::expected<LinkCode, std::string> parse_link_code(std::string_view text);
// The server's address as typed: https only, a host, no spaces, no user name.
[[nodiscard]] std::expected<std::string, std::string> parse_server(std::string_view text);

// What the secret store files the link under; `secret-tool search use church-sync` finds it.
[[nodiscard]] qlm_net::secrets::Attributes link_attributes();

// The value posted for a body: {"body": body, "mac": base64url of HMAC-SHA-256 of the body}.
[[nodiscard]] qlm_base::Json signed_body(std::string body, std::string_view secret);

class LinkSigner final : public Signer {
 public:
  // `now` gives the wall clock's seconds since the epoch.
  LinkSigner(std::shared_ptr<qlm_net::secrets::SecretStore> store, std::function<std::int64_t()> now);

  [[nodiscard]] std::optional<qlm_base::Json> sign(const BodyBuilder& build) override;

 private:
  [[nodiscard]] std::optional<LinkCode> link();

  const std::shared_ptr<qlm_net::secrets::SecretStore> store_;
  const std::function<std::int64_t()> now_;
  std::mutex lock_;
  std::optional<LinkCode> link_;
};

// POSTs through the network layer's HTTPS client: https only, no redirects, each operation's
// answer limit, one libcurl handle kept per thread. Setting `cancel` aborts what is in flight
// within 50 ms and fails every later post at once.
class HttpsTransport final : public Transport {
 public:
  HttpsTransport(std::string base, std::shared_ptr<const std::atomic<bool>> cancel);

  [[nodiscard]] std::expected<qlm_base::Json, TransportFailure> post(
      std::string_view path, const qlm_base::Json& body, std::uint64_t largest_answer,
      const std::atomic<bool>* cancel) override;

 private:
  const std::string base_;
  const std::shared_ptr<const std::atomic<bool>> cancel_;
};

}  // namespace qlm_sync::client

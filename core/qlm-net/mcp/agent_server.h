// The assistant door's HTTP side: POST "/mcp" on 127.0.0.1, served to programs of this account
// only. Each request is screened on its head (peer, method, path, Host, Origin, media type,
// length) before its body is read; the body goes to the protocol handler on a blocking worker,
// raced against a time limit.
//
// Made, and destroyed, on its owner's thread; destruction stops the door and waits for its thread.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/qlm-net/server/http_server.h"

namespace qlm_net::mcp {

class McpHandler;

inline constexpr std::size_t max_body_bytes = 1024 * 1024;
inline constexpr std::size_t max_head_bytes = 8 * 1024;
inline constexpr std::size_t max_connections = 32;
inline constexpr std::chrono::seconds idle_limit{30};
// How long a call may take before its caller is told "timeout", and the longer one of a call
// that waits for the operator's yes.
inline constexpr std::chrono::seconds call_limit{10};
inline constexpr std::chrono::seconds approval_call_limit{60};
// How much longer a call whose command has started is waited for.
inline constexpr std::chrono::seconds started_grace{10};

// The screening rules, exposed for their tests.
[[nodiscard]] bool host_allowed(std::string_view host, std::uint16_t port);
[[nodiscard]] bool origin_allowed(std::string_view origin);
// "application/json", compared without case and without parameters.
[[nodiscard]] bool json_media_type(std::string_view content_type);
// The account that owns the TCP socket at `peer` connected to `local`, from the kernel's tables.
[[nodiscard]] std::optional<unsigned> socket_owner(const server::Endpoint& peer, const server::Endpoint& local);

class AgentServer {
 public:
  struct Impl;

  [[nodiscard]] static std::expected<AgentServer, server::StartError> start(std::uint16_t port,
                                                                            std::shared_ptr<McpHandler> handler);
  AgentServer(AgentServer&&) noexcept;
  AgentServer& operator=(AgentServer&&) noexcept;
  ~AgentServer();

  [[nodiscard]] std::uint16_t port() const;
  // Stops serving and waits for the door thread; idempotent.
  void stop();

 private:
  explicit AgentServer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace qlm_net::mcp

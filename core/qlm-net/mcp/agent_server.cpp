/*
 * Listens on loopback and turns HTTP POSTs into calls on an McpHandler, for programs running under
 * this process's user id. AgentServer::start builds a runtime, then a DoorHandler, then the HTTP
 * server that calls it. A connection goes through connected, which asks the kernel who owns the
 * other end, then head, which screens the request's headers, then request, which hands the body to
 * a blocking worker. The worker and a timer share one Call: its gate settles whether a timeout may
 * still cancel the command, and whichever takes the reply first sends it.
 */
#include "core/qlm-net/mcp/agent_server.h"

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

#include "core/qlm-net/mcp/mcp_handler.h"
#include "core/qlm-net/server/detail/loop.h"
#include "core/qlm-net/server/http_server.h"
#include "core/qlm-net/server/runtime.h"

#include <boost/asio/steady_timer.hpp>

namespace qlm_net::mcp {

namespace {

using namespace std::chrono_literals;
namespace srv = qlm_net::server;

constexpr std::string_view route = "/mcp";
// Connections refused for their peer, remembered until their one answer; more than this at once
// are closed without a word.
constexpr std::size_t max_forbidden = 256;

bool visible_ascii(std::string_view text) {
  // The bytes are taken as unsigned, so one above 0x7e is refused whether or not char is signed. A
  // space, 0x20, is refused too, while a tab passes and so does empty text.
  for (const unsigned char c : text) {
    if (c != '\t' && (c < 0x21 || c > 0x7e)) return false;
  }
  return true;
}

// An optional plus sign and one or more digits, at most 65535.
std::optional<std::uint32_t> port_text(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    // Checked after each digit, so the next multiplication starts from at most 65535 and cannot
    // overflow: "99999" reaches 9999, then 99999, and stops. Leading zeros do no harm: "08080"
    // gives 8080.
    if (value > 65535) return std::nullopt;
  }
  return value;
}

srv::Response refusal(unsigned status, std::string_view text) {
  srv::Response response = srv::Response::text(status, nlohmann::json{{"error", text}}.dump(), "application/json");
  // Asks for the connection to be closed after the answer, so an unread body is left behind with
  // it.
  response.close = true;
  return response;
}

std::string proc_address(const srv::Endpoint& endpoint) {
  in_addr address{};
  if (inet_pton(AF_INET, endpoint.address.c_str(), &address) != 1) return {};
  // The kernel writes the address as the 32-bit word it stores, in this machine's byte order.
  return fmt::format("{:08X}:{:04X}", address.s_addr, endpoint.port);
}

}  // namespace

bool host_allowed(std::string_view host, std::uint16_t port) {
  for (const std::string_view name : {"127.0.0.1", "localhost", "[::1]"}) {
    if (host == name) return true;
    if (host.starts_with(name) && host.size() > name.size() && host[name.size()] == ':') {
      const auto value = port_text(host.substr(name.size() + 1));
      if (value && *value == port) return true;
    }
  }
  return false;
}

bool origin_allowed(std::string_view origin) {
  constexpr std::string_view scheme = "http://";
  if (!origin.starts_with(scheme)) return false;
  std::string_view rest = origin.substr(scheme.size());
  std::string_view host = rest;
  // An IPv6 host has colons of its own, so it is cut at the closing bracket and not at the first
  // colon: "[::1]:3000" splits into "[::1]" and ":3000".
  if (rest.starts_with("[")) {
    const auto close = rest.find(']');
    if (close == std::string_view::npos) return false;
    host = rest.substr(0, close + 1);
  } else {
    host = rest.substr(0, rest.find(':'));
  }
  const std::string_view after = rest.substr(host.size());
  if (host != "[::1]" && host != "127.0.0.1" && host != "localhost") return false;
  if (after.empty()) return true;
  if (after.front() != ':' || after.size() == 1) return false;
  for (const char c : after.substr(1)) {
    if (c < '0' || c > '9') return false;
  }
  // A colon and at most five digits. The port is checked for its form and not compared with this
  // server's, so a local page served from another port is accepted.
  return after.size() <= 6;
}

bool json_media_type(std::string_view content_type) {
  // With no semicolon, find gives npos and the whole text is the type. "Application/JSON ;
  // charset=utf-8" is cut to "Application/JSON " and trimmed before the comparison.
  std::string_view type = content_type.substr(0, content_type.find(';'));
  while (!type.empty() && (type.front() == ' ' || type.front() == '\t')) type.remove_prefix(1);
  while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.remove_suffix(1);
  constexpr std::string_view wanted = "application/json";
  if (type.size() != wanted.size()) return false;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    const char c = type[i];
    // Letters are folded by hand, A to Z, so the result does not depend on the process's locale.
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != wanted[i]) return false;
  }
  return true;
}

namespace {

// Asks the kernel's socket diagnostics for the one TCP socket with this pair of ends: a lookup,
// not a walk over every socket of the machine.
std::optional<unsigned> diagnosed_owner(const srv::Endpoint& peer, const srv::Endpoint& local) {
  in_addr source{};
  in_addr destination{};
  if (inet_pton(AF_INET, peer.address.c_str(), &source) != 1 ||
      inet_pton(AF_INET, local.address.c_str(), &destination) != 1) {
    return std::nullopt;
  }
  const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
  if (fd < 0) return std::nullopt;
  // Closes the socket on each return path below.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  // Bounds the recv below to one second, so a missing reply cannot hold up the connection check
  // for long; the result is then nullopt and socket_owner turns to the table.
  const timeval limit{1, 0};
  (void)::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);

  struct {
    nlmsghdr header;
    inet_diag_req_v2 request;
  } message{};
  message.header.nlmsg_len = sizeof message;
  message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  // With NLM_F_DUMP added, this would ask for a listing of sockets instead of one lookup.
  message.header.nlmsg_flags = NLM_F_REQUEST;
  message.request.sdiag_family = AF_INET;
  message.request.sdiag_protocol = IPPROTO_TCP;
  message.request.idiag_states = ~0U;
  // The socket is described from the peer's side: the peer is the source and this server the
  // destination. Swapped, the answer would be the owner of this server's own end. Ports and
  // addresses are in network byte order.
  message.request.id.idiag_sport = htons(peer.port);
  message.request.id.idiag_dport = htons(local.port);
  message.request.id.idiag_src[0] = source.s_addr;
  message.request.id.idiag_dst[0] = destination.s_addr;
  // No cookie is known for the socket, so this value tells the kernel not to compare one.
  message.request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
  message.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  if (::sendto(fd, &message, sizeof message, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) < 0) {
    return std::nullopt;
  }
  alignas(nlmsghdr) char buffer[8192];
  const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
  if (got <= 0) return std::nullopt;
  auto remaining = static_cast<unsigned>(got);
  for (auto* reply = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(reply, remaining);
       reply = NLMSG_NEXT(reply, remaining)) {
    // A kernel error, such as for a socket not found, comes as another message type and ends the
    // search. The length test keeps the cast below inside the message.
    if (reply->nlmsg_type != SOCK_DIAG_BY_FAMILY || reply->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg))) {
      return std::nullopt;
    }
    const auto* found = static_cast<const inet_diag_msg*>(NLMSG_DATA(reply));
    // The ports are compared again, so that a reply about some other socket, such as a listener,
    // is passed over.
    if (found->id.idiag_sport == htons(peer.port) && found->id.idiag_dport == htons(local.port)) {
      return found->idiag_uid;
    }
  }
  return std::nullopt;
}

// The same answer from the kernel's table of every TCP socket, where socket diagnostics are not
// offered.
std::optional<unsigned> tabled_owner(const srv::Endpoint& peer, const srv::Endpoint& local) {
  const std::string peer_text = proc_address(peer);
  const std::string local_text = proc_address(local);
  if (peer_text.empty() || local_text.empty()) return std::nullopt;
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the column names
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, own, remote, state, queues, timer, retransmits;
    unsigned uid = 0;
    // The user id is the eighth field when split on white space, because the paired queue and
    // timer columns are joined by colons and count as one each. A line that does not fit this
    // shape is skipped.
    if (!(fields >> slot >> own >> remote >> state >> queues >> timer >> retransmits >> uid)) continue;
    // Both ends of a loopback connection live on this machine and have a row each. The peer's row
    // is the one with the peer as its own address.
    if (own == peer_text && remote == local_text) return uid;
  }
  return std::nullopt;
}

}  // namespace

// The table is read only when the direct lookup finds no owner. The test is on the optional and
// not on the number, so user id 0 counts as found.
std::optional<unsigned> socket_owner(const srv::Endpoint& peer, const srv::Endpoint& local) {
  if (const auto owner = diagnosed_owner(peer, local)) return owner;
  return tabled_owner(peer, local);
}

namespace {

// Heads and calls may be handled on different threads from start, so port_ is atomic and
// forbidden_ is guarded by mutex_. The runtime is borrowed and must outlive this object.
class DoorHandler final : public srv::HttpHandler {
 public:
  DoorHandler(srv::Runtime& runtime, std::shared_ptr<McpHandler> handler)
      : runtime_(runtime), handler_(std::move(handler)) {}

  void set_port(std::uint16_t port) { port_.store(port); }

  bool connected(const srv::ConnectionInfo& connection) override {
    const auto owner = socket_owner(connection.peer, connection.local);
    // An owner that cannot be found is treated like a foreign one, so a failed lookup refuses the
    // peer.
    if (owner && *owner == ::getuid()) return true;
    // Another account's program: it is told why, once, and nothing it sends is read.
    const std::scoped_lock lock(mutex_);
    if (forbidden_.size() >= max_forbidden) return false;
    forbidden_.insert(connection.id);
    return true;
  }

  srv::HeadVerdict head(const srv::RequestHead& head, const srv::ConnectionInfo& connection) override {
    {
      const std::scoped_lock lock(mutex_);
      // Erasing tests the mark and spends it in one step. The refusal must therefore also close
      // the connection, since a second request on it would no longer be stopped here.
      if (forbidden_.erase(connection.id) != 0) return srv::Answer{refusal(403, "forbidden peer")};
    }
    if (head.path() != route) return srv::Answer{refusal(404, "not found")};
    if (head.method != "POST") {
      srv::Response response = srv::Response::empty(405);
      response.with("Allow", "POST");
      return srv::Answer{std::move(response)};
    }
    const std::string* host = head.first("Host");
    // A web page may reach this port through a domain name that resolves to 127.0.0.1. The browser
    // still sends that name as Host, so it fails here.
    if (host == nullptr || !visible_ascii(*host) || !host_allowed(*host, port_.load())) {
      return srv::Answer{refusal(403, "forbidden host")};
    }
    // Programs other than browsers usually send no Origin, so its absence is accepted; when
    // present it must be local.
    if (const std::string* origin = head.first("Origin")) {
      if (!visible_ascii(*origin) || !origin_allowed(*origin)) return srv::Answer{refusal(403, "forbidden origin")};
    }
    // A page may send a plain-text POST that no preflight stops; only JSON is read.
    const std::string* type = head.first("Content-Type");
    if (type == nullptr || !json_media_type(*type)) return srv::Answer{refusal(415, "unsupported media type")};
    // A declared length that is too big is refused before any reading. A body with no declared
    // length, such as a chunked one, is held to the same limit by ReadBody as it arrives.
    if (head.content_length && *head.content_length > max_body_bytes) {
      return srv::Answer{refusal(413, "body too large")};
    }
    return srv::ReadBody{.max_bytes = max_body_bytes, .too_large = refusal(413, "body too large")};
  }

  void request(srv::Request request, const srv::ConnectionInfo& /*connection*/, srv::Reply reply) override {
    auto call = std::make_shared<Call>();
    call->reply.emplace(std::move(reply));
    // The body has to be looked at here, because it is moved into the worker's task below.
    const auto limit = McpHandler::may_wait_for_operator(request.body) ? approval_call_limit : call_limit;

    auto timer = std::make_shared<boost::asio::steady_timer>(srv::io_context_of(runtime_), limit);
    // The callback holds its own timer, which keeps the timer and the call alive until the wait
    // ends. If abandon succeeds, a later commit fails, so the caller can be told "timeout" at
    // once.
    timer->async_wait([call, timer](const boost::system::error_code& error) {
      if (error) return;
      if (call->gate.abandon()) {
        call->answer(refusal(504, "timeout"));
        return;
      }
      // The command has started: it gets a little longer to answer.
      timer->expires_after(started_grace);
      // This wait does not ask the gate again: the command may still finish, but its answer will
      // find the reply gone. In all a caller waits about 20 seconds at most, or 70 when the
      // operator may be asked.
      timer->async_wait([call, timer](const boost::system::error_code& again) {
        if (!again) call->answer(refusal(504, "timeout"));
      });
    });

    ProtocolHeaders headers;
    const auto header = [&](std::string_view name) -> std::optional<std::string> {
      // Only visible ASCII and tabs are read; a header with any other byte counts as absent.
      const std::string* value = request.head.first(name);
      if (value == nullptr || !std::ranges::all_of(*value, [](char c) { return c == '\t' || (c >= 32 && c <= 126); })) {
        return std::nullopt;
      }
      return *value;
    };
    headers.version = header("MCP-Protocol-Version");
    headers.method = header("Mcp-Method");
    headers.name = header("Mcp-Name");
    // The call may block, so it runs on a worker and not on the thread that serves connections.
    // The task owns its body and headers, since request is a local that ends with this method.
    runtime_.run_blocking([call, handler = handler_, body = std::move(request.body), headers = std::move(headers)] {
      try {
        HttpOut out = handler->handle(body, call->gate, headers);
        srv::Response response = out.body.empty() ? srv::Response::empty(out.status)
                                                  : srv::Response::text(out.status, std::move(out.body),
                                                                        "application/json");
        call->answer(std::move(response));
      } catch (...) {
        // An exception becomes an answer here, so the caller need not wait for the timer. If the
        // timer has already answered, this does nothing.
        call->answer(refusal(500, "internal error"));
      }
    });
  }

 private:
  struct Call {
    CallGate gate;
    std::mutex mutex;
    std::optional<srv::Reply> reply;

    // Swapping the reply out under the lock makes the first caller the sender; a later one finds
    // it empty and drops its response. The send itself happens after the lock is released.
    void answer(srv::Response response) {
      std::optional<srv::Reply> taken;
      {
        const std::scoped_lock lock(mutex);
        taken.swap(reply);
      }
      if (taken) taken->send(std::move(response));
    }
  };

  srv::Runtime& runtime_;
  std::shared_ptr<McpHandler> handler_;
  std::atomic<std::uint16_t> port_{0};
  std::mutex mutex_;
  std::set<std::uint64_t> forbidden_;
};

}  // namespace

// Members are destroyed in reverse order, so the server goes before the runtime it was started on.
struct AgentServer::Impl {
  std::unique_ptr<srv::Runtime> runtime;
  std::optional<srv::HttpServer> server;

  void stop() {
    if (server) server->stop();
    if (runtime) runtime->stop(std::nullopt);
    // The server is kept until the runtime has stopped, because work still running there may use
    // it. Once it is gone, AgentServer::port gives 0.
    server.reset();
  }
};

std::expected<AgentServer, srv::StartError> AgentServer::start(std::uint16_t port,
                                                               std::shared_ptr<McpHandler> handler) {
  auto impl = std::make_unique<Impl>();
  // The runtime lives on the heap, so the reference held by DoorHandler stays valid when the
  // AgentServer is moved.
  impl->runtime = std::make_unique<srv::Runtime>(
      srv::RuntimeOptions{.thread_name = "qlm-net-agent", .worker_name = "qlm-agent-work", .workers = 4});
  auto door = std::make_shared<DoorHandler>(*impl->runtime, std::move(handler));
  srv::ServerLimits limits;
  limits.head_bytes = max_head_bytes;
  limits.body_bytes = max_body_bytes;
  limits.idle = idle_limit;
  limits.connections = max_connections;
  // A request must be whole well before a call's own limit; a half-sent one holds only itself.
  limits.request_time = 30s;
  auto started = srv::HttpServer::start(*impl->runtime, srv::ListenOptions{.address = "127.0.0.1", .port = port},
                                        limits, door);
  if (!started) {
    impl->runtime->stop(std::nullopt);
    return std::unexpected(started.error());
  }
  // The port is read back from the server, because the system picks one when 0 was asked for. Host
  // headers that carry a port are compared with this value.
  door->set_port(started->port());
  impl->server.emplace(std::move(*started));
  return AgentServer(std::move(impl));
}

AgentServer::AgentServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
AgentServer::AgentServer(AgentServer&&) noexcept = default;
AgentServer& AgentServer::operator=(AgentServer&&) noexcept = default;
AgentServer::~AgentServer() { stop(); }

std::uint16_t AgentServer::port() const { return impl_ && impl_->server ? impl_->server->port() : 0; }

void AgentServer::stop() {
  // A moved-from object has no impl_, so stopping or destroying it does nothing.
  if (impl_) impl_->stop();
}

}  // namespace qlm_net::mcp

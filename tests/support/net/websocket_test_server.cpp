#include "tests/support/net/websocket_test_server.h"

#include "core/qlm-net/server/detail/blocking_websocket.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <list>
#include <map>
#include <mutex>
#include <thread>

namespace qlm_test::net {

namespace server = qlm_net::server;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

constexpr auto handshake_limit = std::chrono::seconds(20);
constexpr std::size_t request_limit = 64 * 1024;

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// The thread has to be joined before the last shared pointer goes, since destroying a joinable
// std::thread calls std::terminate.
struct Connection {
  ~Connection() {
    if (shutdown_handle >= 0) ::close(shutdown_handle);
  }
  // A duplicate of the socket's descriptor, which stays valid after the socket has closed: shut
  // down from the destroying thread to end the connection, whatever its thread is waiting for.
  int shutdown_handle = -1;
  std::thread thread;
};

// Holds references to locals of serve(), so a route's function must not keep the peer after it
// returns.
class Peer final : public WebSocketPeer {
 public:
  Peer(server::detail::BlockingSocket& socket, const WebSocketRequest& request, const std::atomic<bool>& stopping,
       std::function<void(std::string)> heard)
      : socket_(socket), request_(request), stopping_(stopping), heard_(std::move(heard)) {}

  const WebSocketRequest& request() const override { return request_; }
  server::ReadResult read(std::chrono::milliseconds timeout) override {
    auto event = socket_.read(timeout);
    // Recorded before the route sees the message, so a client that has received an echo already
    // finds its message in messages().
    if (const auto* text = std::get_if<server::TextMessage>(&event)) heard_(text->text);
    if (const auto* binary = std::get_if<server::BinaryMessage>(&event)) heard_(binary->bytes);
    return event;
  }
  bool send_text(std::string_view text) override { return socket_.send(true, text).has_value(); }
  bool send_binary(std::string_view bytes) override { return socket_.send(false, bytes).has_value(); }
  bool ping(std::string_view payload) override { return socket_.ping(payload).has_value(); }
  void close(std::uint16_t code, std::string_view reason) override {
    socket_.close(code, reason, std::chrono::seconds(1));
  }
  void wake() override { socket_.wake(); }
  bool stopping() const override { return stopping_.load(); }

 private:
  server::detail::BlockingSocket& socket_;
  const WebSocketRequest& request_;
  const std::atomic<bool>& stopping_;
  std::function<void(std::string)> heard_;
};

void echo(WebSocketPeer& peer) {
  while (!peer.stopping()) {
    // The one-second limit lets an idle connection look at the stopping flag again; a read that
    // brings neither a message nor an end just goes round the loop.
    auto event = peer.read(std::chrono::seconds(1));
    if (auto* text = std::get_if<server::TextMessage>(&event)) {
      if (!peer.send_text(text->text)) return;
    } else if (auto* binary = std::get_if<server::BinaryMessage>(&event)) {
      if (!peer.send_binary(binary->bytes)) return;
    } else if (std::holds_alternative<server::Closed>(event) || std::holds_alternative<server::ReadFailed>(event)) {
      return;
    }
  }
}

}  // namespace

std::optional<std::string> WebSocketRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (same_ignoring_case(key, name)) return value;
  }
  return std::nullopt;
}

// Member order matters: `authority` is built from `options`, and `acceptor` needs `accept_io` both
// at construction and destruction. `this->options` is meant, because the parameter of the same
// name has been moved from.
struct WebSocketTestServer::State {
  explicit State(WebSocketServerOptions options)
      : options(std::move(options)), authority(this->options.certificate_names), acceptor(accept_io) {}

  WebSocketServerOptions options;
  TestAuthority authority;
  asio::ssl::context tls{asio::ssl::context::tls_server};
  asio::io_context accept_io{1};
  tcp::acceptor acceptor;
  std::uint16_t port = 0;
  std::thread accepting;
  std::atomic<bool> stopping{false};

  mutable std::mutex mutex;
  std::condition_variable stopped;
  std::map<std::string, WebSocketRoute, std::less<>> routes;
  std::vector<WebSocketRequest> requests;
  std::vector<std::string> messages;
  std::list<std::shared_ptr<Connection>> connections;

  void accept_loop();
  void serve(int socket);
};

void WebSocketTestServer::State::accept_loop() {
  while (!stopping) {
    auto connection = std::make_shared<Connection>();
    boost::system::error_code error;
    tcp::socket socket = acceptor.accept(error);
    // Checked again because the destructor wakes a blocked accept by shutting the listener down,
    // and that must not be served or retried.
    if (stopping) break;
    if (error) continue;
    connection->shutdown_handle = ::dup(socket.native_handle());
    std::lock_guard lock(mutex);
    // Listed before its thread starts, so connections() also counts those still in the handshake.
    connections.push_back(connection);
    const int handle = socket.release(error);
    if (error) continue;
    connection->thread = std::thread([this, handle] {
      // An exception leaving a thread's function would call std::terminate and end the whole test
      // process.
      try {
        serve(handle);
      } catch (...) {
        // A connection's failure ends that connection only.
      }
    });
  }
}

void WebSocketTestServer::State::serve(int socket) {
  server::detail::AcceptOptions accepting;
  accepting.tls = options.tls ? tls.native_handle() : nullptr;
  accepting.handshake_time = handshake_limit;
  accepting.request_bytes = request_limit;
  WebSocketRequest recorded;
  std::function<void(WebSocketPeer&)> serve_with;
  // Called during the handshake with the client's opening request: a Refusal turns it away,
  // nullopt lets it through. It also leaves the request and the route's function behind for the
  // code after the handshake.
  const auto judge = [&](const server::detail::OpeningRequest& opening) -> std::optional<server::detail::Refusal> {
    recorded.server_name = opening.server_name;
    recorded.target = opening.target;
    recorded.headers = opening.headers;
    // Routes match without the query: \"/chat?x=1\" looks up \"/chat\". With no '?', find gives
    // npos and substr keeps the whole target.
    const std::string path = recorded.target.substr(0, recorded.target.find('?'));
    WebSocketRoute route;
    {
      std::lock_guard lock(mutex);
      // Recorded before a route is chosen, so refused and stalled requests show up in requests()
      // too. The exact path wins over \"*\", and with neither the answer is 404.
      requests.push_back(recorded);
      auto found = routes.find(path);
      if (found == routes.end()) found = routes.find("*");
      if (found == routes.end()) {
        route.refuse = 404;
      } else {
        route = found->second;
      }
    }
    if (route.stall_handshake) {
      // Holds the client in an unfinished handshake until the server is destroyed. Waiting
      // releases the mutex, so other connections go on.
      std::unique_lock lock(mutex);
      stopped.wait(lock, [&] { return stopping.load(); });
      return server::detail::Refusal{.status = 0};
    }
    // The route's own status wins; 400 is for a request without an upgrade on a route that would
    // have accepted it.
    if (route.refuse || !opening.upgrade) {
      return server::detail::Refusal{.status = static_cast<unsigned>(route.refuse.value_or(400)),
                                     .body = route.refuse_body};
    }
    serve_with = std::move(route.serve);
    return std::nullopt;
  };
  auto accepted = server::detail::accept_blocking(socket, AF_INET, accepting, judge);
  if (!accepted) return;
  Peer peer(*accepted, recorded, stopping, [this](std::string message) {
    std::lock_guard lock(mutex);
    messages.push_back(std::move(message));
  });
  if (serve_with) {
    serve_with(peer);
  } else {
    echo(peer);
  }
}

WebSocketTestServer::WebSocketTestServer(WebSocketServerOptions options)
    : state_(std::make_shared<State>(std::move(options))) {
  if (state_->options.tls) TestAuthority::install(state_->tls.native_handle(), state_->authority.server());
  const tcp::endpoint loopback(asio::ip::make_address("127.0.0.1"), 0);
  state_->acceptor.open(loopback.protocol());
  state_->acceptor.bind(loopback);
  state_->acceptor.listen(256);
  // Binding to port 0 lets the system pick a free one, so it is read back here, before the
  // accepting thread starts and anyone asks for url().
  state_->port = state_->acceptor.local_endpoint().port();
  state_->accepting = std::thread([state = state_.get()] { state->accept_loop(); });
}

WebSocketTestServer::~WebSocketTestServer() {
  state_->stopping = true;
  ::shutdown(state_->acceptor.native_handle(), SHUT_RDWR);
  // After this join no connection can be added, so the copy of the list below is complete.
  state_->accepting.join();
  std::list<std::shared_ptr<Connection>> connections;
  {
    std::lock_guard lock(state_->mutex);
    connections = state_->connections;
    // Notified under the mutex so that a stalled handshake cannot miss it between testing the flag
    // and going to sleep. The lock ends before the joins, because connection threads need it to
    // record messages and would otherwise never finish.
    state_->stopped.notify_all();
  }
  // All are shut down before any is joined, so the threads wind down side by side. A shutdown
  // reaches the connection through the duplicate descriptor, waking a thread blocked on the
  // original.
  for (const auto& connection : connections) {
    if (connection->shutdown_handle >= 0) ::shutdown(connection->shutdown_handle, SHUT_RDWR);
  }
  for (const auto& connection : connections) {
    if (connection->thread.joinable()) connection->thread.join();
  }
}

void WebSocketTestServer::route(std::string path, WebSocketRoute route) {
  std::lock_guard lock(state_->mutex);
  // Replaces an earlier route for the same path. Connections already past the lookup keep the copy
  // they took.
  state_->routes[std::move(path)] = std::move(route);
}

std::string WebSocketTestServer::url(std::string_view path, std::string_view host) const {
  return std::string(state_->options.tls ? "wss://" : "ws://") + std::string(host) + ":" +
         std::to_string(state_->port) + std::string(path);
}

std::uint16_t WebSocketTestServer::port() const { return state_->port; }
const TestAuthority& WebSocketTestServer::authority() const { return state_->authority; }

std::vector<WebSocketRequest> WebSocketTestServer::requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->requests;
}

std::vector<std::string> WebSocketTestServer::messages() const {
  std::lock_guard lock(state_->mutex);
  return state_->messages;
}

std::size_t WebSocketTestServer::connections() const {
  std::lock_guard lock(state_->mutex);
  // Counts connections accepted since the start, as ended ones stay in the list.
  return state_->connections.size();
}

}  // namespace qlm_test::net

/*
 * Checks the blocking WebSocket client and its URL parser, for the most part against a test server
 * in the same process. A test usually gives the server a route, connects to the server's URL and
 * reads events, whose variant alternative tells data, control frames, time-outs and failures
 * apart. Where a route has a serve function, that function plays the peer and reports back through
 * atomics, or is steered by a promise or by the text it receives. Over TLS, a TrustAuthority made
 * from the server's authority is set up before the client connects.
 */
#include "core/qlm-net/server/websocket_client.h"

#include "core/qlm-net/server/websocket_url.h"
#include "tests/support/net/raw_socket.h"
#include "tests/support/net/websocket_test_server.h"
#include "tests/support/wait_for.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <future>
#include <thread>

namespace qlm_net::server {
namespace {

using namespace std::chrono_literals;
using qlm_test::patience;
using qlm_test::net::TrustAuthority;
using qlm_test::net::WebSocketPeer;
using qlm_test::net::WebSocketRoute;
using qlm_test::net::WebSocketServerOptions;
using qlm_test::net::WebSocketTestServer;

// A wrong alternative fails the check but not the program: the caller gets an empty Kind, so it
// can read a member at once without std::get throwing. Kind therefore has to be
// default-constructible.
template <typename Kind>
Kind expect(ReadResult result) {
  EXPECT_TRUE(std::holds_alternative<Kind>(result)) << "got alternative " << result.index();
  return std::holds_alternative<Kind>(result) ? std::get<Kind>(result) : Kind{};
}

TEST(WebSocketUrl, TakesSchemeHostPortAndTarget) {
  struct Case {
    std::string_view url;
    bool tls;
    std::string_view host;
    std::uint16_t port;
    std::string_view target;
  };
  // The port falls back on the scheme's, 443 or 80, and may carry a plus sign. A query straight
  // after the host gets a slash in front, so "?a=b" becomes "/?a=b", and an IPv6 host loses its
  // brackets.
  for (const auto& c : std::initializer_list<Case>{
           {"wss://relay.example", true, "relay.example", 443, "/"},
           {"ws://relay.example/v1/room/laptop", false, "relay.example", 80, "/v1/room/laptop"},
           {"wss://relay.example:+8443/x?token=1", true, "relay.example", 8443, "/x?token=1"},
           {"ws://127.0.0.1:8080?a=b", false, "127.0.0.1", 8080, "/?a=b"},
           {"ws://[::1]:9000/v3/ws", false, "::1", 9000, "/v3/ws"},
       }) {
    const auto parsed = parse_websocket_url(c.url);
    ASSERT_TRUE(parsed.has_value()) << c.url;
    EXPECT_EQ(parsed->tls, c.tls) << c.url;
    EXPECT_EQ(parsed->host, c.host) << c.url;
    EXPECT_EQ(parsed->port, c.port) << c.url;
    EXPECT_EQ(parsed->target, c.target) << c.url;
  }
  // No digits, a sign alone, a negative number, one more than 16 bits can hold (65535 is the
  // highest), and a letter after the digits.
  for (const auto url : {"ws://host:", "ws://host:+", "ws://host:-1", "ws://host:65536", "ws://host:8a"}) {
    EXPECT_EQ(parse_websocket_url(url).error(), UrlFault::bad_port) << url;
  }
  // Another scheme, a missing slash, an empty host, and a scheme in capitals, which is not
  // matched.
  for (const auto url : {"http://host/", "wss:/host", "ws://", "WSS://host"}) {
    EXPECT_EQ(parse_websocket_url(url).error(), UrlFault::not_websocket) << url;
  }
  EXPECT_EQ(WebSocketClient::connect("https://x/").error().text, "not a WebSocket URL");
  EXPECT_EQ(WebSocketClient::connect("ws://127.0.0.1:99999/").error().text, "bad port");
}

TEST(WebSocketClient, SpeaksPlainAndTlsAndToldATimeOutFromAnError) {
  for (const bool tls : {false, true}) {
    WebSocketTestServer server(WebSocketServerOptions{.tls = tls});
    server.route("/echo", {});
    TrustAuthority trust(server.authority());
    auto client = WebSocketClient::connect(server.url("/echo?session=1"));
    ASSERT_TRUE(client.has_value()) << client.error().text;
    ASSERT_TRUE(client->send_text("héllo"));
    EXPECT_EQ(expect<TextMessage>(client->read(patience)).text, "héllo");
    // The length is given because the first byte is zero: built from the bare literal, the string
    // would be empty.
    ASSERT_TRUE(client->send_binary(std::string("\0\1\2", 3)));
    EXPECT_EQ(expect<BinaryMessage>(client->read(patience)).bytes, std::string("\0\1\2", 3));
    // Nothing is due, so this runs out. The read it began stays under way inside the client and
    // later receives the echo of "again".
    EXPECT_TRUE(std::holds_alternative<TimedOut>(client->read(1ms)));

    // A wake from another thread ends the read under way; the connection goes on.
    std::thread waker([&] { client->wake(); });
    // The wake is remembered until a read takes it, so it does not matter whether the other thread
    // gets there before or after this read begins.
    EXPECT_TRUE(std::holds_alternative<Woken>(client->read(patience)));
    waker.join();
    ASSERT_TRUE(client->send_text("again"));
    EXPECT_EQ(expect<TextMessage>(client->read(patience)).text, "again");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].target, "/echo?session=1");
    EXPECT_EQ(server.requests()[0].header("Sec-WebSocket-Protocol"), std::nullopt);
    EXPECT_EQ(server.requests()[0].server_name, "");  // an address is never sent as a name
    EXPECT_EQ(server.messages(), (std::vector<std::string>{"héllo", std::string("\0\1\2", 3), "again"}));
  }
}

// A program this process starts must not hold the client's connection open after it has closed.
TEST(WebSocketClient, ItsConnectionStaysOutOfTheProgramsItsProcessStarts) {
  WebSocketTestServer server;
  server.route("/echo", {});
  auto client = WebSocketClient::connect(server.url("/echo"));
  ASSERT_TRUE(client) << client.error().text;
  const auto ours = qlm_test::sockets_at_port(server.port(), true);
  // Without this an empty list would let the loop below pass with nothing checked.
  ASSERT_FALSE(ours.empty());
  for (const int fd : ours) EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC) << "descriptor " << fd;
}

TEST(WebSocketClient, SendsTheHostAsItsTlsServerName) {
  WebSocketTestServer server(WebSocketServerOptions{.tls = true});
  server.route("/echo", {});
  TrustAuthority trust(server.authority());
  auto client = WebSocketClient::connect(server.url("/echo", "localhost"));
  ASSERT_TRUE(client.has_value()) << client.error().text;
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].server_name, "localhost");
  // The port is part of the Host header because it is not the default one for the scheme.
  EXPECT_EQ(server.requests()[0].header("Host"), "localhost:" + std::to_string(server.port()));
}

TEST(WebSocketClient, RefusesAWrongHostsCertificate) {
  // The authority is trusted and only the name in the certificate is wrong, so a failure here
  // comes from the name check and not from the chain.
  WebSocketTestServer server(WebSocketServerOptions{.tls = true, .certificate_names = {"elsewhere.test"}});
  server.route("/echo", {});
  TrustAuthority trust(server.authority());
  // Tried by address and by name, since the client checks the two through different OpenSSL calls.
  const auto by_address = WebSocketClient::connect(server.url("/echo"));
  ASSERT_FALSE(by_address.has_value());
  EXPECT_EQ(by_address.error().kind, ConnectError::Kind::tls);
  EXPECT_NE(by_address.error().text.find("certificate verify failed"), std::string::npos) << by_address.error().text;
  const auto by_name = WebSocketClient::connect(server.url("/echo", "localhost"));
  ASSERT_FALSE(by_name.has_value());
  EXPECT_EQ(by_name.error().kind, ConnectError::Kind::tls);
  // The client gives up during the TLS handshake, before it has sent its HTTP request, so neither
  // the path nor a query reaches such a server.
  EXPECT_TRUE(server.requests().empty());
}

TEST(WebSocketClient, ReportsARefusalWithItsStatusAndNeverTheQuery) {
  WebSocketTestServer server;
  server.route("/room", WebSocketRoute{.refuse = 403, .refuse_body = "no"});
  const auto refused = WebSocketClient::connect(server.url("/room?token=secret-token"));
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().kind, ConnectError::Kind::refused);
  EXPECT_EQ(refused.error().status, 403u);
  // The text is made of the status and its phrase alone: neither the token in the query nor the
  // body "no" shows up in it.
  EXPECT_EQ(refused.error().text, "refused: 403 Forbidden");
}

TEST(WebSocketClient, AStalledHandshakeFailsAtItsLimit) {
  WebSocketTestServer server;
  server.route("/stall", WebSocketRoute{.stall_handshake = true});
  const auto started = std::chrono::steady_clock::now();
  const auto stalled = WebSocketClient::connect(server.url("/stall?token=secret"),
                                                WebSocketClientOptions{.handshake_timeout = 300ms});
  const auto waited = std::chrono::steady_clock::now() - started;
  ASSERT_FALSE(stalled.has_value());
  EXPECT_EQ(stalled.error().kind, ConnectError::Kind::timed_out);
  EXPECT_EQ(stalled.error().text, "timed out");
  // The handshake limit starts once TCP is connected, so the whole call takes at least the 300ms.
  // The upper bound shows that it was the limit that ended it.
  EXPECT_GE(waited, 300ms);
  EXPECT_LT(waited, patience);
}

TEST(WebSocketClient, AnswersPingsShowsPongsAndClosesWithoutACode) {
  std::atomic<bool> pong_seen{false};
  // Zero stands for no close seen yet, which the wait at the end relies on.
  std::atomic<int> close_code{0};
  WebSocketTestServer server;
  server.route("/talk", WebSocketRoute{.serve = [&](WebSocketPeer& peer) {
    peer.ping("are you there");
    while (!peer.stopping()) {
      auto event = peer.read(patience);
      if (auto* pong = std::get_if<Pong>(&event)) pong_seen = pong->payload == "are you there";
      if (auto* closed = std::get_if<Closed>(&event)) close_code = closed->code;
      if (std::holds_alternative<Closed>(event) || std::holds_alternative<ReadFailed>(event)) return;
    }
  }});
  auto client = WebSocketClient::connect(server.url("/talk"));
  ASSERT_TRUE(client.has_value()) << client.error().text;
  // The client answers the ping by itself while it reads; the event only shows that one came. The
  // peer's flag then confirms that the pong carried the same payload.
  EXPECT_EQ(expect<Ping>(client->read(patience)).payload, "are you there");
  ASSERT_TRUE(qlm_test::wait_for([&] { return pong_seen.load(); }));
  ASSERT_TRUE(client->ping("and you?"));
  EXPECT_EQ(expect<Pong>(client->read(patience)).payload, "and you?");
  client->close(patience);
  ASSERT_TRUE(qlm_test::wait_for([&] { return close_code.load() != 0; }));
  // The client closes without giving a code, so its close frame has none, and 1005 is what
  // WebSocket reserves for reporting just that.
  EXPECT_EQ(close_code.load(), 1005);
}

TEST(WebSocketClient, EndsTheConnectionAtItsMessageAndFrameLimits) {
  WebSocketTestServer server;
  server.route("/big", WebSocketRoute{.serve = [](WebSocketPeer& peer) {
    const auto event = peer.read(patience);
    // The client's text tells the peer how much to send: "1001" brings back one binary message of
    // 1001 bytes.
    if (const auto* text = std::get_if<TextMessage>(&event)) peer.send_binary(std::string(std::stoul(text->text), 'x'));
    // Keeps the peer's end open until its reads fail, so that the client is seen to end on its own
    // limit and not because the peer left.
    while (!peer.stopping() && !std::holds_alternative<ReadFailed>(peer.read(1s))) {
    }
  }});
  struct Case {
    std::size_t message, frame, sent;
    bool fits;
  };
  // A message of exactly the limit passes and one byte more does not. In the last case 500 bytes
  // are well within the message limit of 1000 but come in a single frame, past the frame limit of
  // 100.
  for (const auto& c : {Case{1000, 1000, 1000, true}, Case{1000, 1000, 1001, false},
                        Case{1000, 100, 100, true}, Case{1000, 100, 500, false}}) {
    auto client = WebSocketClient::connect(server.url("/big"), {.max_message_bytes = c.message, .max_frame_bytes = c.frame});
    ASSERT_TRUE(client.has_value());
    ASSERT_TRUE(client->send_text(std::to_string(c.sent)));
    const auto got = client->read(patience);
    if (c.fits) {
      EXPECT_EQ(expect<BinaryMessage>(got).bytes.size(), c.sent);
    } else {
      EXPECT_EQ(expect<ReadFailed>(got).text, "message too big") << c.sent;
    }
  }
}

TEST(WebSocketClient, AWriteThatCannotGoOutFailsAtItsLimit) {
  std::promise<void> finished;
  std::shared_future<void> done = finished.get_future().share();
  WebSocketTestServer server;
  server.route("/deaf", WebSocketRoute{.serve = [done](WebSocketPeer&) { done.wait(); }});
  // Let the peer go before the server is destroyed, whatever happens here.
  struct Release {
    std::promise<void>& finished;
    ~Release() { finished.set_value(); }
  } release{finished};
  auto client = WebSocketClient::connect(server.url("/deaf"), {.write_timeout = 200ms});
  ASSERT_TRUE(client.has_value());
  // Far more than the sockets' buffers hold, to a peer that reads nothing.
  const std::string huge(48 * 1024 * 1024, 'h');
  const auto started = std::chrono::steady_clock::now();
  // The buffers on both sides fill up, then the write makes no more progress and the 200ms run
  // out.
  const auto sent = client->send_binary(huge);
  EXPECT_GE(std::chrono::steady_clock::now() - started, 200ms);
  ASSERT_FALSE(sent.has_value());
  EXPECT_EQ(sent.error(), "timed out");
  // A timed-out write has closed the connection, as part of a frame may be out already, so this
  // read fails at once instead of waiting out its patience.
  EXPECT_TRUE(std::holds_alternative<ReadFailed>(client->read(patience)));
}

TEST(WebSocketClient, CannotConnectWhereNobodyListens) {
  std::uint16_t port;
  {
    WebSocketTestServer server;
    // The server is there only to obtain a port; once it is destroyed, nobody listens on it.
    port = server.port();
  }
  const auto failed = WebSocketClient::connect("ws://127.0.0.1:" + std::to_string(port) + "/x");
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().kind, ConnectError::Kind::connect);
  // The system's own message, passed on unchanged.
  EXPECT_EQ(failed.error().text, "Connection refused");
}

}  // namespace
}  // namespace qlm_net::server

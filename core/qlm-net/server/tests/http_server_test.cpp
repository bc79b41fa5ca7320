/*
 * Drives real HTTP servers over loopback sockets and checks the bytes that come back, how
 * connections end and what the server still counts. The test's thread plays the client with
 * hand-written requests, while the server and its handler work on the runtime's door thread, so a
 * test waits for a count or an awaited answer before taking a step that depends on the other side.
 * Handlers are shared between test and server, which lets a test watch them and release a held
 * answer. Most cases let the server end before its runtime; one turns that order round on purpose.
 */
#include "core/qlm-net/server/http_server.h"

#include "core/qlm-net/server/runtime.h"
#include "core/qlm-net/server/websocket.h"
#include "core/qlm-net/server/websocket_client.h"
#include "tests/support/net/echo_door.h"
#include "tests/support/net/raw_socket.h"
#include "tests/support/wait_for.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <atomic>
#include <future>
#include <optional>
#include <thread>

namespace qlm_net::server {
namespace {

using namespace std::chrono_literals;
using qlm_test::patience;
using qlm_test::RawSocket;
using qlm_test::wait_for;

// The order of the members matters: the handler and the server are built on the runtime, so it
// comes first. Destruction runs the other way, which stops the server while the door thread can
// still finish its connections, and only then ends the runtime.
struct Door {
  explicit Door(ServerLimits limits = {}, ListenOptions listen = {})
      : runtime(RuntimeOptions{.thread_name = "qlm-net-test"}),
        handler(std::make_shared<qlm_test::net::EchoDoor>(runtime)),
        server(*HttpServer::start(runtime, listen, limits, handler)) {}

  Runtime runtime;
  std::shared_ptr<qlm_test::net::EchoDoor> handler;
  HttpServer server;
};

bool has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

TEST(HttpServer, AnswersWhatTheDoorDecidesAndTellsItTheEndpointsFirst) {
  Door door;
  RawSocket socket(door.server.port());
  // The client's connect can succeed before the door thread has accepted, so the record is waited
  // for. Nothing has been sent yet, which shows that the door hears of a connection before its
  // first request.
  ASSERT_TRUE(wait_for([&] { return door.handler->connections().size() == 1; }));
  const auto seen = door.handler->connections().front();
  // The two ends mirror each other: the server's peer port is the port the client's socket was
  // given locally.
  EXPECT_EQ(seen.peer, (Endpoint{"127.0.0.1", socket.local_port()}));
  EXPECT_EQ(seen.local, (Endpoint{"127.0.0.1", door.server.port()}));

  // Three requests on one kept-alive connection; HEAD's answer has the length and no body.
  socket.send("GET /hello HTTP/1.1\r\nHost: x\r\n\r\nHEAD /hello HTTP/1.1\r\nHost: x\r\n\r\n"
              "GET /elsewhere HTTP/1.1\r\nHost: x\r\n\r\n");
  // Answers on one connection come in the order of their requests, so once the third status line
  // is here the first two answers are complete.
  const auto answers = socket.receive_until("HTTP/1.1 404 Not Found\r\n", patience);
  EXPECT_TRUE(answers.starts_with("HTTP/1.1 200 OK\r\n")) << answers;
  // The search starts at 1 to pass over the first answer's status line at position 0.
  const auto second = answers.find("HTTP/1.1 200 OK\r\n", 1);
  ASSERT_NE(second, std::string::npos) << answers;
  EXPECT_TRUE(has(answers.substr(0, second), "Content-Length: 5\r\n\r\nhello"));
  const auto third = answers.find("HTTP/1.1 404");
  const auto head_answer = answers.substr(second, third - second);
  EXPECT_TRUE(has(head_answer, "Content-Length: 5\r\n")) << head_answer;
  // This slice runs from the second status line up to the third, so ending in the blank line means
  // that no body bytes lie between HEAD's answer and the next one.
  EXPECT_TRUE(head_answer.ends_with("\r\n\r\n")) << head_answer;
}

// A program the door's process starts (the speech helper, the update installer) must not keep the
// door's port, or a connection, open after the process has gone.
TEST(HttpServer, ItsSocketsStayOutOfTheProgramsItsProcessStarts) {
  Door door;
  RawSocket socket(door.server.port());
  socket.send("GET /hello HTTP/1.1\r\nHost: x\r\n\r\n");
  // A full answer proves that the connection has been accepted, so its descriptor exists before
  // the descriptors are listed.
  ASSERT_TRUE(socket.receive_until("hello", patience).ends_with("hello"));
  const auto sockets = qlm_test::sockets_at_port(door.server.port());
  EXPECT_EQ(sockets.size(), 2U) << "the listening socket and the connection";
  // Close-on-exec is a flag of each descriptor, and on Linux an accepted socket does not take it
  // over from the listening one, so both are checked.
  for (const int fd : sockets) EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC) << "descriptor " << fd;
}

TEST(HttpServer, ReadsABodyOnlyWhenAskedAndWithinItsBound) {
  Door door;
  {
    RawSocket socket(door.server.port());
    socket.send("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 6\r\n\r\nechoed");
    const auto answer = socket.receive_until("echoed", patience);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 OK\r\n")) << answer;
  }
  // A body of exactly the bound is read through a head-sized buffer; a chunk past it is not.
  for (const std::size_t size : {std::size_t{1024 * 1024}, std::size_t{1024 * 1024 + 1}}) {
    RawSocket socket(door.server.port());
    // The body is sent from a second thread because a blocking send of a mebibyte may not finish
    // until the other side reads, and the answer has to be read meanwhile. The thread borrows
    // `socket`, so it is joined before the socket goes.
    std::thread sender([&socket, size] {
      socket.send("POST /large HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n" +
                  fmt::format("{:x}\r\n", size) + std::string(size, 'L') + "\r\n0\r\n\r\n");
    });
    // The accepted size is answered with its byte count, 1048576. The other is one byte larger,
    // sent as a single chunk whose size line reads 100001 in hexadecimal, and must give 413.
    const auto answer = socket.receive_until(size == 1024 * 1024 ? "1048576" : "413", patience);
    sender.join();
    EXPECT_TRUE(answer.starts_with(size == 1024 * 1024 ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 413")) << answer;
  }
  // A client that waits for leave to send its body is given it.
  {
    RawSocket socket(door.server.port());
    socket.send("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\nExpect: 100-continue\r\n\r\n");
    // The comparison is exact: the interim answer stands alone, since the final one cannot come
    // before the four bytes sent below.
    EXPECT_EQ(socket.receive_until("\r\n\r\n", patience), "HTTP/1.1 100 Continue\r\n\r\n");
    socket.send("body");
    EXPECT_TRUE(socket.receive_until("body", patience).starts_with("HTTP/1.1 200 OK\r\n"));
  }
  // A declared length past the door's bound is refused before any of the body is sent.
  {
    RawSocket socket(door.server.port());
    socket.send("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 10000000\r\n\r\n");
    const auto answer = socket.receive_all(patience);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 413 Payload Too Large\r\n")) << answer;
    EXPECT_TRUE(answer.ends_with("body too large")) << answer;
  }
  // The refusal reaches a client that is still sending the body it announced, and the rest of
  // that body is not waited for.
  {
    RawSocket socket(door.server.port());
    socket.send("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 10000000\r\n\r\n");
    // At most 150 pieces of 65,536 bytes are sent, 9,830,400 in all, which is less than the
    // 10,000,000 announced. The body therefore never completes, and a server that waited for its
    // end would never answer. The loop stops early once a send fails.
    std::thread sender([&socket] {
      const std::string piece(64 * 1024, 'b');
      for (int i = 0; i < 150 && socket.send(piece); ++i) {
      }
    });
    // Reading stops at the refusal's last words, so the check does not depend on how the
    // connection ends while the client is still sending.
    const auto answer = socket.receive_until("body too large", patience);
    sender.join();
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 413 Payload Too Large\r\n")) << answer.size();
  }
  // A chunked body is counted as it comes.
  {
    RawSocket socket(door.server.port());
    socket.send("POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n");
    // The chunk size is hexadecimal: 400 is 1024 bytes. Two chunks make 2048, and the closing zero
    // chunk is never sent, so the 413 can only come from counting along the way.
    const std::string chunk = "400\r\n" + std::string(1024, 'a') + "\r\n";
    socket.send(chunk + chunk);
    const auto answer = socket.receive_all(patience);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 413")) << answer;
  }
}

TEST(HttpServer, RefusesAHeadPastItsBoundWithoutWaitingForItsEnd) {
  Door door(ServerLimits{.head_bytes = 8 * 1024});
  RawSocket socket(door.server.port());
  socket.send("GET /hello HTTP/1.1\r\nHost: x\r\n");
  // Nine KiB of headers and no blank line: the head never ends, yet the answer comes.
  for (int i = 0; i < 9; ++i) socket.send("X-Filler: " + std::string(1010, 'f') + "\r\n");
  const auto answer = socket.receive_all(patience);
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 431 Request Header Fields Too Large\r\n")) << answer;

  // This head does end with a blank line but cannot be parsed; the client is told so with a 400
  // instead of merely being cut off.
  RawSocket garbled(door.server.port());
  garbled.send("NOT HTTP AT ALL\r\n\r\n");
  EXPECT_TRUE(garbled.receive_all(patience).starts_with("HTTP/1.1 400 Bad Request\r\n"));
}

TEST(HttpServer, StartAnswersTheBoundPortOrATypedError) {
  Runtime runtime(RuntimeOptions{});
  auto handler = std::make_shared<qlm_test::net::EchoDoor>(runtime);
  auto first = HttpServer::start(runtime, {.port = 0}, {}, handler);
  ASSERT_TRUE(first.has_value());
  EXPECT_NE(first->port(), 0);
  // No wait is needed before connecting, because `start` returns only once the socket is
  // listening.
  EXPECT_TRUE(RawSocket(first->port()).send("x"));

  // `first` is still in scope and listening, so its port cannot be bound again.
  auto taken = HttpServer::start(runtime, {.port = first->port()}, {}, handler);
  ASSERT_FALSE(taken.has_value());
  EXPECT_EQ(taken.error().kind, StartError::Kind::address_in_use);
  EXPECT_EQ(taken.error().sentence, "address in use");

  // Only where this process may not bind the low ports (not as root, nor where the system lets
  // anyone bind them).
  std::ifstream unprivileged("/proc/sys/net/ipv4/ip_unprivileged_port_start");
  // If the file cannot be opened, the read below leaves this value as it is, and the usual limit
  // of 1024 applies.
  int first_unprivileged = 1024;
  unprivileged >> first_unprivileged;
  // The file gives the lowest port that anyone may bind. Port 1 is out of reach only when that
  // number is above 1 and the process is not root; elsewhere the case is skipped, since the bind
  // could succeed.
  if (::geteuid() != 0 && first_unprivileged > 1) {
    auto low = HttpServer::start(runtime, {.port = 1}, {}, handler);
    ASSERT_FALSE(low.has_value());
    EXPECT_EQ(low.error().kind, StartError::Kind::permission_denied);
    EXPECT_EQ(low.error().sentence, "permission denied");
  }

  auto nonsense = HttpServer::start(runtime, {.address = "not an address"}, {}, handler);
  ASSERT_FALSE(nonsense.has_value());
  EXPECT_EQ(nonsense.error().kind, StartError::Kind::other);

  auto v6 = HttpServer::start(runtime, {.address = "::1"}, {}, handler);
  // A machine without IPv6 cannot bind this address, so a failed start is let pass here.
  if (v6) {
    RawSocket socket(v6->port(), "::1");
    socket.send("GET /hello HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(socket.receive_all(patience).ends_with("hello"));
  }
}

TEST(HttpServer, StopFinishesTheRequestUnderWayClosesIdleOnesAndFreesThePort) {
  auto door = std::make_unique<Door>();
  const auto port = door->server.port();
  RawSocket idle(port);
  RawSocket busy(port);
  busy.send("POST /held HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\n\r\nx");
  // The held request must have reached the handler before the stop begins; otherwise its
  // connection could still count as idle and be closed unanswered.
  ASSERT_TRUE(wait_for([&] { return door->handler->held.load() == 1; }));

  // `stop` blocks until the held request is answered, and this thread is the one that releases it,
  // so the stop runs on another.
  auto stopped = std::async(std::launch::async, [&] { door->server.stop(); });
  EXPECT_TRUE(idle.closed_within(patience));
  // The idle connection's end shows that the stop is already under way, so a future that is not
  // ready here means it is waiting for the held request.
  EXPECT_EQ(stopped.wait_for(0ms), std::future_status::timeout);
  ASSERT_TRUE(door->handler->release_held("late"));
  const auto answer = busy.receive_all(patience);
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 OK\r\n")) << answer;
  // The client did not ask for the connection to close; the header comes from the stop.
  EXPECT_TRUE(has(answer, "Connection: close\r\n")) << answer;
  EXPECT_TRUE(answer.ends_with("late"));
  // The port may be bound again only after the stop has returned, so this comes before the new
  // start.
  stopped.get();

  Runtime runtime(RuntimeOptions{});
  EXPECT_TRUE(HttpServer::start(runtime, {.port = port}, {}, door->handler).has_value());
}

TEST(HttpServer, ARuntimeStoppedFirstDropsItsConnectionsAndTheServerStillStops) {
  auto runtime = std::make_unique<Runtime>(RuntimeOptions{});
  auto handler = std::make_shared<qlm_test::net::EchoDoor>(*runtime);
  auto server = *HttpServer::start(*runtime, {}, {}, handler);
  RawSocket busy(server.port());
  busy.send("POST /held HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\n\r\nx");
  ASSERT_TRUE(wait_for([&] { return handler->held.load() == 1; }));
  // Destroying the runtime joins the door thread and drops whatever was waiting on its loop,
  // sockets included. The server shares the runtime's inner state, so that state outlives this
  // line.
  runtime.reset();
  EXPECT_TRUE(busy.closed_within(patience));
  // No door thread is left to run anything, so the stop must not wait for work posted there.
  server.stop();
  // The handler still holds the reply, so there is one to release; answering a connection that has
  // gone does nothing.
  EXPECT_TRUE(handler->release_held("too late"));
}

TEST(HttpServer, ADoorCanTurnAConnectionAwayBeforeAnythingIsRead) {
  struct Choosy : HttpHandler {
    // Turns away just the address the test's client comes from. `head` would answer 200, so any
    // byte received would show that the refusal had been ignored.
    bool connected(const ConnectionInfo& connection) override { return connection.peer.address != "127.0.0.1"; }
    HeadVerdict head(const RequestHead&, const ConnectionInfo&) override { return Answer{Response::empty(200)}; }
  };
  Runtime runtime(RuntimeOptions{});
  auto server = *HttpServer::start(runtime, {}, {}, std::make_shared<Choosy>());
  RawSocket socket(server.port());
  socket.send("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_EQ(socket.receive_all(patience), "");
  // A connection turned away must also give back its place in the count, or refusals would use up
  // the cap.
  ASSERT_TRUE(wait_for([&] { return server.connections() == 0; }));
}

TEST(HttpServer, AnAnswerNeverGivenIsA500) {
  struct Forgetful : HttpHandler {
    HeadVerdict head(const RequestHead&, const ConnectionInfo&) override { return ReadBody{.max_bytes = 10}; }
    // The reply is taken by value and left alone, so it is destroyed as the call ends, and its
    // destructor sends the 500.
    void request(Request, const ConnectionInfo&, Reply) override {}
  };
  Runtime runtime(RuntimeOptions{});
  auto server = *HttpServer::start(runtime, {}, {}, std::make_shared<Forgetful>());
  RawSocket socket(server.port());
  // A length of zero makes the body complete at once, so `request` is called without further bytes
  // from the client.
  socket.send("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  EXPECT_TRUE(socket.receive_all(patience).starts_with("HTTP/1.1 500 Internal Server Error\r\n"));
}

TEST(HttpServer, AThousandSilentConnectionsCostLittleAndCloseAtTheirIdleLimit) {
  constexpr int count = 1000;
  // Both ends of each connection live in this process, so a thousand connections need two thousand
  // descriptors. Four thousand are asked for and three thousand are enough, which leaves room for
  // the rest of the process.
  ASSERT_GE(qlm_test::raise_descriptor_limit(4 * count), 3u * count);
  const auto resident_kib = [] {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
      // The first six characters are the label `VmRSS:`; the conversion skips the blanks after it
      // and stops at the unit.
      if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
    }
    return 0L;
  };
  // A backlog that holds them all, so that no connect waits for a SYN to be sent again.
  Door door(ServerLimits{.idle = 5s, .connections = 2 * count}, ListenOptions{.backlog = 2 * count});
  const auto before = resident_kib();
  std::vector<RawSocket> sockets;
  sockets.reserve(count);
  for (int i = 0; i < count; ++i) sockets.emplace_back(door.server.port());
  // The idle limit of five seconds also runs for connections that never send, so all of them have
  // to be open together before the first one's time is up.
  ASSERT_TRUE(wait_for([&] { return door.server.connections() == count; }))
      << door.server.connections() << " " << door.handler->connections().size();
  // The growth includes the client sockets, which share the process. The bound of 64 MiB over a
  // thousand connections allows about 65 KiB for each pair of ends.
  const auto grown_mib = double(resident_kib() - before) / 1024;
  EXPECT_LT(grown_mib, 64) << grown_mib << " MiB for " << count << " connections";
  RecordProperty("resident_mib_for_1000_silent", std::to_string(grown_mib));

  ASSERT_TRUE(wait_for([&] { return door.server.connections() == 0; }));
  for (auto& socket : sockets) ASSERT_TRUE(socket.closed_within(patience));
}

TEST(HttpServer, AtTheCapRefusesTheNewestOrClosesTheOldestUnsettled) {
  {
    Door door(ServerLimits{.connections = 2});
    RawSocket first(door.server.port());
    RawSocket second(door.server.port());
    // Both must be counted before the third connects, so that the third is certainly the one past
    // the cap.
    ASSERT_TRUE(wait_for([&] { return door.server.connections() == 2; }));
    RawSocket third(door.server.port());
    EXPECT_TRUE(third.closed_within(patience));
    first.send("GET /hello HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(first.receive_all(patience).ends_with("hello"));
  }
  {
    Door door(ServerLimits{.connections = 2, .overflow = Overflow::close_oldest_unsettled});
    door.handler->settle_after_messages = 1;
    // A WebSocket that has finished its door's handshake stays; the oldest other one goes.
    RawSocket settled(door.server.port());
    settled.send("GET /ws HTTP/1.1\r\nHost: x\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
                 "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    ASSERT_TRUE(has(settled.receive_until("\r\n\r\n", patience), "101"));
    // A masked text frame "hi": the echo settles the socket.
    settled.send(std::string("\x81\x82\x01\x02\x03\x04", 6) + std::string{char('h' ^ 1), char('i' ^ 2)});
    // A server's frames are not masked: 0x81 marks a final text frame, 0x02 is the length, and the
    // text follows in clear. The echo received here is also the one message after which the door
    // settles the socket.
    ASSERT_EQ(settled.receive_until("hi", patience), std::string("\x81\x02hi", 4));
    RawSocket waiting(door.server.port());
    // With this connection counted the cap of two is reached. The settled socket is older, but
    // `waiting` is the only one that may be closed for the newcomer.
    ASSERT_TRUE(wait_for([&] { return door.server.connections() == 2; }));
    RawSocket newcomer(door.server.port());
    EXPECT_TRUE(waiting.closed_within(patience));
    newcomer.send("GET /hello HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(newcomer.receive_all(patience).ends_with("hello"));
    // Mask bytes 1 and 2 cover the two letters. A second echo shows that the settled socket still
    // works after the overflow.
    settled.send(std::string("\x81\x82\x01\x02\x03\x04", 6) + std::string{char('h' ^ 1), char('i' ^ 2)});
    EXPECT_EQ(settled.receive_until("hi", patience), std::string("\x81\x02hi", 4));
  }
}

TEST(HttpServer, UpgradesWithTheDoorsOwn101AndBoundsMessages) {
  // Answers one path with a 101 built by hand and leaves the others, and the echoing after the
  // upgrade, to the base door.
  struct Exact : qlm_test::net::EchoDoor {
    using EchoDoor::EchoDoor;
    HeadVerdict head(const RequestHead& head, const ConnectionInfo& connection) override {
      if (head.path() != "/exact") return EchoDoor::head(head, connection);
      Response switching = Response::empty(101);
      switching.with("connection", "upgrade").with("upgrade", "websocket");
      switching.with("sec-websocket-accept", websocket_accept_value(*head.first("sec-websocket-key")));
      return Upgrade{switching};
    }
  };
  Runtime runtime(RuntimeOptions{});
  auto server = *HttpServer::start(runtime, {}, {.websocket_message_bytes = 1000, .websocket_frame_bytes = 1000},
                                   std::make_shared<Exact>(runtime));
  RawSocket socket(server.port());
  // The first frame comes in the same packet as the head, and is not lost.
  socket.send("GET /exact HTTP/1.1\r\nHost: x\r\nConnection: keep-alive, Upgrade\r\nUpgrade: WebSocket\r\n"
              "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n"
              "Sec-WebSocket-Protocol: chat\r\n\r\n" +
              std::string("\x81\x82\x01\x02\x03\x04", 6) + std::string{char('h' ^ 1), char('i' ^ 2)});
  const auto answer = socket.receive_until("\x81\x02hi", patience);
  // Comparing the whole answer shows that the server adds no header of its own and keeps the
  // door's lower-case names. The client offered a subprotocol, and the answer is silent about it
  // because the door's response is.
  EXPECT_EQ(answer, "HTTP/1.1 101 Switching Protocols\r\nconnection: upgrade\r\nupgrade: websocket\r\n"
                    "sec-websocket-accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n\x81\x02hi");

  // A frame that declares more than the bound is refused from its header: close 1009.
  std::string header("\x82\xff", 2);
  // Writes the length as eight bytes, highest first, the form announced by 127 in the second
  // header byte (0xff with the mask bit). For 1,048,576 only the byte at shift 16 is set, to 0x10.
  // The shift binds tighter than the `&`.
  for (int shift = 56; shift >= 0; shift -= 8) header += char((std::uint64_t{1} << 20) >> shift & 0xff);
  header += std::string("\x01\x02\x03\x04", 4);
  socket.send(header);
  const auto close = socket.receive_all(patience);
  ASSERT_GE(close.size(), 4u);
  // 0x88 is a close frame and 0x02 its length; 0x03f1 is 1009. None of the declared payload was
  // sent, so the header alone caused the refusal.
  EXPECT_EQ(close.substr(0, 4), std::string("\x88\x02\x03\xf1", 4));
}

// Python's websockets, an outside peer: a text and a binary message there and back.
TEST(HttpServer, EchoesToPythonsWebsocketsClient) {
  if (std::system("/usr/bin/python3 -c 'import websockets' 2>/dev/null") != 0) {
    GTEST_SKIP() << "Python's websockets is not installed";
  }
  Door door;
  const std::string script =
      "import asyncio, sys, websockets\n"
      "async def main():\n"
      "    async with websockets.connect(sys.argv[1], compression=None) as ws:\n"
      "        await ws.send('h\\u00e9llo')\n"
      "        print(await ws.recv())\n"
      "        await ws.send(bytes([0, 1, 255]))\n"
      "        print((await ws.recv()).hex())\n"
      "asyncio.run(asyncio.wait_for(main(), 20))\n";
  // The script stands in double quotes for the shell, so it uses only single quotes itself. The
  // address becomes `sys.argv[1]`. The outer limit of 30 seconds lies above the script's own 20,
  // so a hang normally ends with Python's own error, which `2>&1` brings into the output.
  const std::string command = "timeout 30 /usr/bin/python3 -c \"" + script + "\" ws://127.0.0.1:" +
                              std::to_string(door.server.port()) + "/ws 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char chunk[256];
  while (std::fgets(chunk, sizeof chunk, pipe)) output += chunk;
  EXPECT_EQ(::pclose(pipe), 0) << output;
  // The second line is the binary message 0, 1, 255 in hexadecimal, two digits to a byte.
  EXPECT_EQ(output, "h\u00e9llo\n0001ff\n");
}

// The wait for the phone's close runs out in the same turn of the door thread as the phone's end
// arrives, and the close's `done` destroys the socket: the wait must then leave it alone.
TEST(HttpServer, ACloseWhoseWaitRunsOutAsItEndsLeavesTheSocketItsDoneDestroyed) {
  struct Keeper : qlm_test::net::EchoDoor {
    using EchoDoor::EchoDoor;
    void upgraded(WebSocket socket, const RequestHead& /*head*/) override {
      kept.emplace(std::move(socket));
      // Raised after the socket is stored, so a test that sees 1 knows that `kept` is filled.
      ++open;
    }
    std::optional<WebSocket> kept;  // door thread only
    std::atomic<int> open{0};
  };
  Runtime runtime(RuntimeOptions{});
  auto door = std::make_shared<Keeper>(runtime);
  auto server = *HttpServer::start(runtime, {}, {}, door);
  RawSocket peer(server.port());
  peer.send("GET /ws HTTP/1.1\r\nHost: x\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
            "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
  ASSERT_TRUE(peer.receive_until("\r\n\r\n", patience).starts_with("HTTP/1.1 101 "));
  ASSERT_TRUE(wait_for([&] { return door->open.load() == 1; }));

  // Long enough that the peer's close frame comes well within it on a busy machine.
  constexpr auto wait = 2000ms;
  // Taken before the close is spawned, so the close's own wait cannot begin earlier than this
  // moment.
  const auto started = std::chrono::steady_clock::now();
  std::atomic<bool> ended{false};
  runtime.spawn([&] {
    // `done` empties `kept` and so destroys the very socket whose close is ending; whatever still
    // runs for that close must not touch it afterwards.
    door->kept->close(1000, "bye", wait, [&] {
      door->kept.reset();
      ended = true;
    });
  });
  // The length 5 is two bytes of code (0x03e8 is 1000) and three of reason. The literal is split
  // because the `b` of "bye" would otherwise be read as one more hexadecimal digit of `\xe8`.
  EXPECT_EQ(peer.receive_until("bye", patience), std::string("\x88\x05\x03\xe8" "bye", 7));
  // Our own close, masked; the door then ends its side and waits for the end of ours.
  peer.send(std::string("\x88\x82\x01\x02\x03\x04", 6) + std::string{char(0x03 ^ 0x01), char(0xe8 ^ 0x02)});
  ASSERT_TRUE(peer.closed_within(patience));
  // Hold the door thread until past the wait, and end our side meanwhile: the end and the wait's
  // expiry come to the door thread together.
  std::promise<void> holding;
  // Sleeps until 300 ms past the wait, counted from `started`, so that the close's timer is
  // already due when the door thread is free again.
  runtime.spawn([&] {
    holding.set_value();
    std::this_thread::sleep_until(started + wait + 300ms);
  });
  // The client's side may end only once the door thread is really held; sooner, the loop could
  // handle that end alone and the two events would not meet.
  holding.get_future().wait();
  { const RawSocket gone = std::move(peer); }
  ASSERT_TRUE(wait_for([&] { return ended.load(); }));
  // Let anything still queued on the door thread run before the runtime goes.
  std::promise<void> drained;
  // Tasks run in the order they were spawned, so this one comes after those already queued. The
  // tasks above borrow locals of this test, which must live until they have run.
  runtime.spawn([&] { drained.set_value(); });
  drained.get_future().wait();
  server.stop();
  runtime.stop();
}

TEST(HttpServer, EchoesToOurOwnClientAndLetsTheDoorKeepTheSocket) {
  Door door;
  auto client = WebSocketClient::connect("ws://127.0.0.1:" + std::to_string(door.server.port()) + "/ws");
  ASSERT_TRUE(client.has_value()) << client.error().text;
  // The client can see the 101 before the door has been handed the socket, so the handler's count
  // is waited for.
  ASSERT_TRUE(wait_for([&] { return door.handler->sockets_open.load() == 1; }));
  const std::string kibibyte(1024, 'k');
  ASSERT_TRUE(client->send_binary(kibibyte));
  const auto echoed = client->read(patience);
  ASSERT_TRUE(std::holds_alternative<BinaryMessage>(echoed));
  EXPECT_EQ(std::get<BinaryMessage>(echoed).bytes, kibibyte);

  // Stopping the server leaves the upgraded socket to its door.
  door.server.stop();
  // `stop` has returned although this connection is open, and the runtime still runs, so the door
  // goes on echoing.
  ASSERT_TRUE(client->send_text("still here"));
  const auto after = client->read(patience);
  ASSERT_TRUE(std::holds_alternative<TextMessage>(after));
  EXPECT_EQ(std::get<TextMessage>(after).text, "still here");
  // The upgraded socket keeps its place in the count after the stop, until the door lets it go.
  EXPECT_EQ(door.server.connections(), 1u);
  client->close();
  ASSERT_TRUE(wait_for([&] { return door.server.connections() == 0; }));
}

}  // namespace
}  // namespace qlm_net::server

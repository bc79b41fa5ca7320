#include "core/qlm-net/https/client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <future>
#include <map>
#include <thread>

#include "tests/support/net/https_test_server.h"
#include "tests/support/wait_for.h"

namespace qlm_net::https {
namespace {

using qlm_test::net::ConnectProxy;
using qlm_test::net::HttpsTestServer;
using qlm_test::net::pattern_byte;
using qlm_test::net::RecordedRequest;
using qlm_test::net::Reply;
using qlm_test::net::ServerOptions;
using qlm_test::net::TrustAuthority;
using namespace std::chrono_literals;

// Sets one environment variable for a test and takes it away again.
class ScopedVariable {
 public:
  // The pointer is kept, not the text, so the name must outlive this object; a string literal
  // does.
  ScopedVariable(const char* name, const std::string& value) : name_(name) { setenv(name, value.c_str(), 1); }
  // Unsets the variable and does not bring back an earlier value. The fixture has already cleared
  // the proxy variables used with it here, so there is none to lose.
  ~ScopedVariable() { unsetenv(name_); }

 private:
  const char* name_;
};

// Googletest builds this fixture anew for each test, so the server's request and connection counts
// start from nothing every time.
class Client : public testing::Test {
 protected:
  // Both spellings go because the client reads both. A proxy set on the developer's machine would
  // otherwise catch these calls, and an inherited NO_PROXY could make the proxy test connect
  // directly.
  void SetUp() override {
    for (const char* name : {"ALL_PROXY", "all_proxy", "HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy",
                             "NO_PROXY", "no_proxy", "SSL_CERT_DIR"}) {
      unsetenv(name);
    }
  }

  HttpsTestServer server;
  // Must stay declared after `server`: members are initialised in declaration order, and this one
  // is built from the server's authority.
  TrustAuthority trust{server.authority()};
};

// The other fields keep their defaults: GET, at most ten redirects, https only, no body limit and
// a fresh handle.
Request get(std::string url) { return Request{.url = std::move(url)}; }

// `from` is the offset of the body's first byte within the full pattern, so a partial answer can
// be checked too. An empty body passes, which is why callers check the size as well.
bool is_pattern(std::string_view body, std::uint64_t from) {
  for (std::size_t at = 0; at < body.size(); ++at) {
    if (body[at] != pattern_byte(from + at)) return false;
  }
  return true;
}

TEST_F(Client, FetchesOverHttpsAndHandsTheHeadOverBeforeTheBody) {
  server.route("/hello", Reply{.headers = {{"X-Answer", "42"}}, .body = "hello, world"});
  std::vector<std::string> events;
  // Both callbacks run on this thread inside `exchange`, so `events` needs no lock, and its order
  // is the order in which they were called.
  const Receiver receiver{
      .head = [&](const Head& head) {
        // The server sends "X-Answer" and the lookup asks for "x-answer", so this also covers
        // matching without regard to case.
        events.push_back(fmt::format("head {} {}", head.status, head.find("x-answer").value_or("-")));
        EXPECT_EQ(head.url, server.url("/hello?q=1"));
        return true;
      },
      .body = [&](std::string_view piece) { events.push_back(std::string(piece)); },
  };
  const auto exchanged = exchange(get(server.url("/hello?q=1")), receiver);
  ASSERT_TRUE(exchanged) << exchanged.error().sentence;
  // The exact list also requires the short body to arrive as one piece and the head to be reported
  // once.
  EXPECT_EQ(events, (std::vector<std::string>{"head 200 42", "hello, world"}));
  EXPECT_EQ(exchanged->body_bytes, 12u);
  EXPECT_EQ(exchanged->head.content_length(), 12u);
  EXPECT_EQ(exchanged->head.url, server.url("/hello?q=1"));
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].method, "GET");
  EXPECT_EQ(server.requests()[0].target, "/hello?q=1");
}

TEST_F(Client, RefusesWhatIsNotSafeEachWithItsOwnSentence) {
  HttpsTestServer plain(ServerOptions{.plain = true});
  plain.route("/", Reply::text("plain"));
  HttpsTestServer stranger(ServerOptions{.certificate_names = {"wrong.invalid"}});
  stranger.route("/", Reply::text("stranger"));
  server.route("/to-plain", Reply::redirect(plain.url("/")));
  // Each hop redirects to the one below and /hop/0 answers. /hop/10 therefore takes exactly ten
  // redirects, the default limit, and /hop/11 takes one too many.
  for (int hop = 0; hop <= 11; ++hop) {
    server.route(fmt::format("/hop/{}", hop),
                 hop == 0 ? Reply::text("arrived") : Reply::redirect(fmt::format("/hop/{}", hop - 1)));
  }

  ASSERT_TRUE(fetch(get(server.url("/hop/10")))) << "ten redirects are followed";
  struct Case {
    std::string url;
    FailureKind kind;
    std::string sentence;
  };
  const Case cases[] = {
      {plain.url("/"), FailureKind::refused_address,
       fmt::format("\"{}\" is not an https address, and only https is allowed", plain.url("/"))},
      {server.url("/to-plain"), FailureKind::refused_redirect,
       fmt::format("the server redirected to \"{}\", which is not an https address", plain.url("/"))},
      {server.url("/hop/11"), FailureKind::too_many_redirects, "the server redirected more than 10 times"},
      {stranger.url("/"), FailureKind::certificate, "the certificate of \"127.0.0.1\" could not be trusted: "},
      {"not an address", FailureKind::refused_address, "\"not an address\" is not an address"},
  };
  for (const Case& entry : cases) {
    const auto result = fetch(get(entry.url));
    ASSERT_FALSE(result) << entry.url;
    EXPECT_EQ(result.error().kind, entry.kind) << entry.url;
    // Compares the beginning only, since the certificate sentence goes on after its colon with a
    // reason that is not pinned here.
    EXPECT_TRUE(result.error().sentence.starts_with(entry.sentence)) << result.error().sentence;
  }
  // These counts must be read before the fetches below, which do reach the plain server.
  EXPECT_EQ(plain.requests().size(), 0u) << "nothing is sent in the clear";
  EXPECT_EQ(stranger.requests().size(), 0u);

  // With plain addresses allowed, both plain fetches go through.
  for (const std::string& url : {plain.url("/"), server.url("/to-plain")}) {
    const auto allowed = fetch(Request{.url = url, .allow_plain = true});
    ASSERT_TRUE(allowed) << allowed.error().sentence;
    EXPECT_EQ(allowed->body, "plain");
  }
}

// With `max_redirects` at 0 the 302 comes back as an ordinary success, and the count for
// /elsewhere shows that it was not followed.
TEST_F(Client, PostsWithHeadersAndCanLeaveRedirectsToTheCaller) {
  server.route("/post", [](const RecordedRequest&) { return Reply::redirect("/elsewhere"); });
  const auto response = fetch(Request{.url = server.url("/post"),
                                      .method = "POST",
                                      .headers = {{"Content-Type", "application/json"}, {"X-Token", "abc"}},
                                      .body = R"({"hello":1})",
                                      .max_redirects = 0});
  ASSERT_TRUE(response) << response.error().sentence;
  EXPECT_EQ(response->head.status, 302);
  EXPECT_EQ(response->head.find("Location"), "/elsewhere");
  EXPECT_EQ(server.count("/elsewhere"), 0u);
  const RecordedRequest sent = server.requests().at(0);
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.body, R"({"hello":1})");
  EXPECT_EQ(sent.header("content-type"), "application/json");
  EXPECT_EQ(sent.header("x-token"), "abc");

  // The line break inside the value would start a second header line on the wire. The exchange
  // fails instead, with a sentence that names the header and leaves out its value.
  const auto injected = fetch(Request{.url = server.url("/post"), .headers = {{"X-Bad", "a\r\nHost: other"}}});
  ASSERT_FALSE(injected);
  EXPECT_EQ(injected.error().sentence, "the request header \"X-Bad\" is malformed");
}

TEST_F(Client, GoesThroughTheProxyThatTheEnvironmentNames) {
  ConnectProxy proxy;
  server.route("/via", Reply::text("tunnelled"));
  const ScopedVariable variable("HTTPS_PROXY", proxy.url());
  const auto response = fetch(get(server.url("/via")));
  ASSERT_TRUE(response) << response.error().sentence;
  EXPECT_EQ(response->body, "tunnelled");
  // The proxy sees the host and port of the tunnel, not the path, because the request itself
  // travels inside TLS.
  EXPECT_EQ(proxy.targets(), (std::vector<std::string>{fmt::format("127.0.0.1:{}", server.port())}));

  // HTTPS_PROXY is still set here, so an unchanged target count means that the second fetch went
  // directly.
  const ScopedVariable bypass("NO_PROXY", "127.0.0.1");
  ASSERT_TRUE(fetch(get(server.url("/via"))));
  EXPECT_EQ(proxy.targets().size(), 1u) << "NO_PROXY names the server, so the proxy is passed by";
}

TEST(ProxyChoice, TakesTheFirstUsableVariableInItsOwnOrder) {
  using Environment = std::map<std::string, std::string>;
  const std::pair<Environment, std::optional<std::string>> cases[] = {
      {{}, std::nullopt},
      {{{"http_proxy", "http://h:1"}, {"HTTPS_PROXY", "http://s:2"}}, "http://s:2"},
      {{{"all_proxy", "socks5://a:3"}, {"HTTPS_PROXY", "http://s:2"}}, "socks5://a:3"},
      {{{"ALL_PROXY", "  "}, {"https_proxy", "p:8080"}}, "p:8080"},
      {{{"ALL_PROXY", "http://"}, {"http_proxy", "http://h:1"}}, "http://h:1"},
  };
  for (const auto& [environment, expected] : cases) {
    // Returns null for an unset variable, as getenv does. The pointer stays valid because the map
    // outlives the call.
    const auto chosen = chosen_proxy([&](const char* name) -> const char* {
      const auto found = environment.find(name);
      return found == environment.end() ? nullptr : found->second.c_str();
    });
    EXPECT_EQ(chosen, expected);
  }
}

TEST_F(Client, ResumesWithARangeAndHandsThe206Over) {
  Reply file = Reply::long_body(300'000);
  file.ranges = true;
  server.route("/file", file);
  const auto rest = fetch(Request{.url = server.url("/file"), .headers = {{"Range", "bytes=123456-"}}});
  ASSERT_TRUE(rest) << rest.error().sentence;
  EXPECT_EQ(rest->head.status, 206);
  EXPECT_EQ(rest->head.find("content-range"), "bytes 123456-299999/300000");
  // 300000 - 123456 leaves 176544 bytes, whose first must match the pattern at offset 123456.
  EXPECT_EQ(rest->body.size(), 300'000u - 123'456u);
  EXPECT_TRUE(is_pattern(rest->body, 123'456));

  // The last byte is at offset 299999, so this range starts one past the end. The 416 is still a
  // successful exchange.
  const auto past_the_end = fetch(Request{.url = server.url("/file"), .headers = {{"Range", "bytes=300000-"}}});
  EXPECT_EQ(past_the_end.value().head.status, 416);

  file.ranges = false;
  file.flip_byte_at = 200'000;
  server.route("/flipped", file);
  const auto whole = fetch(Request{.url = server.url("/flipped"), .headers = {{"Range", "bytes=123456-"}}});
  ASSERT_TRUE(whole) << whole.error().sentence;
  EXPECT_EQ(whole->head.status, 200) << "a server without ranges answers with the whole body";
  ASSERT_EQ(whole->body.size(), 300'000u);
  EXPECT_EQ(whole->body[200'000], static_cast<char>(pattern_byte(200'000) ^ 1));
  // Flipping the same bit back must restore the full pattern, which shows that no other byte
  // differs.
  std::string mended = whole->body;
  mended[200'000] ^= 1;
  EXPECT_TRUE(is_pattern(mended, 0));
}

TEST_F(Client, LimitsTheBodyAsItStreamsAndTheDeclaredLengthWhenAsked) {
  server.route("/ten", Reply::text("0123456789"));
  // Declares 1000000 bytes but closes after 10. It serves twice: for the refusal by declared
  // length, and for a body that ends early.
  Reply liar = Reply::text("0123456789");
  liar.declared_length = 1'000'000;
  liar.close_after = 10;
  server.route("/liar", liar);

  // The limit is inclusive: ten bytes pass a limit of 10 and fail a limit of 9.
  EXPECT_EQ(fetch(Request{.url = server.url("/ten"), .body_limit = 10}).value().body, "0123456789");
  const auto over = fetch(Request{.url = server.url("/ten"), .body_limit = 9});
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().kind, FailureKind::over_limit);
  EXPECT_EQ(over.error().sentence, "the server sent more than the 9 bytes allowed");

  bool body_seen = false;
  const auto declared = exchange(
      Request{.url = server.url("/liar"), .body_limit = 100, .refuse_declared_over_limit = true},
      Receiver{.body = [&](std::string_view) { body_seen = true; }});
  ASSERT_FALSE(declared);
  EXPECT_EQ(declared.error().sentence, "the server declared 1000000 bytes, more than the 100 allowed");
  EXPECT_FALSE(body_seen);

  Reply crowded = Reply::text("");
  // A filler line is at most 18 bytes, so 1200 of them stay near 21600 bytes, far below 262144. It
  // is the bound of 1000 lines that trips.
  for (int n = 0; n < 1200; ++n) crowded.headers.emplace_back(fmt::format("X-Filler-{}", n), "x");
  server.route("/crowded", crowded);
  const auto head = fetch(get(server.url("/crowded")));
  ASSERT_FALSE(head);
  EXPECT_EQ(head.error().sentence, "the server's head passed 262144 bytes or 1000 lines");

  // With no body limit the declared length is accepted, and the failure comes when the connection
  // closes 10 bytes in.
  const auto broken = fetch(get(server.url("/liar")));
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().kind, FailureKind::broken_answer) << broken.error().sentence;
}

TEST_F(Client, LetsTheCallerSkipAnErrorsBodyAndStopWithItsOwnException) {
  server.route("/missing", Reply::text(std::string(100'000, 'x'), 404));
  // Declining the body of a 404 ends the exchange early, yet as a success with `body_read` false.
  const auto skipped = exchange(get(server.url("/missing")), Receiver{.head = [](const Head& head) {
                                  return head.status < 400;
                                }});
  ASSERT_TRUE(skipped) << skipped.error().sentence;
  EXPECT_EQ(skipped->head.status, 404);
  EXPECT_FALSE(skipped->body_read);

  struct Stop {};
  // Without a `head` callback the body is read whatever the status. `Stop` does not derive from
  // std::exception, so the client has to let any thrown type through unchanged.
  EXPECT_THROW((void)exchange(get(server.url("/missing")), Receiver{.body = [](std::string_view) { throw Stop{}; }}),
               Stop);
}

TEST_F(Client, StopsAStalledTransferSoonAfterACancel) {
  Reply stalls_in_body = Reply::long_body(1'000'000);
  stalls_in_body.stall_after = 1000;
  server.route("/body", stalls_in_body);
  server.route("/head", Reply{.stall_before_head = true});

  // A listener that never accepts: the connection is made by the kernel, and the TLS handshake
  // then waits for ever.
  const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
  // Port 0 lets the kernel pick a free port, which getsockname then reports for the address below.
  sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(silent, 4), 0);
  socklen_t length = sizeof address;
  ::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length);
  const std::string handshake = fmt::format("https://127.0.0.1:{}/", ntohs(address.sin_port));

  for (const std::string& url : {server.url("/body"), server.url("/head"), handshake}) {
    // Both flags are declared before `running`, whose destructor waits for the task, so they
    // outlive the thread that uses them.
    std::atomic<bool> cancel = false;
    std::atomic<bool> stalled = false;
    // The explicit policy gives the call its own thread. A deferred task would not start until
    // `get`, and the waits below would never see it stall.
    auto running = std::async(std::launch::async, [&] {
      return exchange(Request{.url = url, .cancel = &cancel},
                      Receiver{.body = [&](std::string_view) { stalled = true; }});
    });
    // Each branch waits until the transfer has reached its phase, so that the cancel meets a
    // stalled body, a missing head or an open handshake, and not a call that has yet to begin.
    if (url == server.url("/body")) {
      ASSERT_TRUE(qlm_test::wait_for([&] { return stalled.load(); }));
    } else if (url == server.url("/head")) {
      ASSERT_TRUE(qlm_test::wait_for([&] { return server.count("/head") == 1; }));
    } else {
      // Queued on the listener, so the client is in its handshake.
      ASSERT_TRUE(qlm_test::wait_for([&] {
        // A listening socket polls readable once a connection is waiting to be accepted. The zero
        // timeout makes this a single look.
        pollfd waiting{.fd = silent, .events = POLLIN};
        return ::poll(&waiting, 1, 0) == 1;
      }));
    }
    const auto cancelled_at = std::chrono::steady_clock::now();
    cancel = true;
    const auto result = running.get();
    const auto took = std::chrono::steady_clock::now() - cancelled_at;
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, FailureKind::cancelled);
    EXPECT_EQ(result.error().sentence, "cancelled");
    // Twice the 50 ms within which the client promises to read the flag.
    EXPECT_LT(took, 100ms) << url;
  }
  ::close(silent);
}

TEST_F(Client, GivesUpOnAHeadOrBodyThatTakesLongerThanItsLimit) {
  server.route("/head", Reply{.stall_before_head = true});
  Reply slow_body = Reply::long_body(10'000);
  slow_body.stall_after = 10;
  server.route("/body", slow_body);

  // Setting one limit leaves the rest at their defaults, here 30 s to connect and 300 s in total,
  // so the head limit is the first to run out.
  const auto head = fetch(Request{.url = server.url("/head"), .limits = {.head = 200ms}});
  ASSERT_FALSE(head);
  EXPECT_EQ(head.error().kind, FailureKind::timed_out);
  EXPECT_EQ(head.error().sentence, "the server did not answer within 200 ms");

  const auto body = fetch(Request{.url = server.url("/body"), .limits = {.body = 200ms}});
  ASSERT_FALSE(body);
  EXPECT_EQ(body.error().sentence, "the server did not send the whole answer within 200 ms");

  // The body has no limit of its own by default and its head arrives at once, so the total is what
  // ends this stalled transfer.
  const auto total = fetch(Request{.url = server.url("/body"), .limits = {.total = 300ms}});
  ASSERT_FALSE(total);
  EXPECT_EQ(total.error().kind, FailureKind::timed_out) << total.error().sentence;
}

TEST_F(Client, MakesAFreshConnectionEachCallUnlessTheThreadKeepsOne) {
  server.route("/n", Reply::text("n"));
  for (int call = 0; call < 2; ++call) ASSERT_TRUE(fetch(get(server.url("/n"))));
  EXPECT_EQ(server.connections(), 2u);
  // The first of these calls opens a connection that the other two reuse, which takes the count
  // from 2 to 3.
  for (int call = 0; call < 3; ++call) ASSERT_TRUE(fetch(Request{.url = server.url("/n"), .handle = Handle::per_thread}));
  EXPECT_EQ(server.connections(), 3u);
}

}  // namespace
}  // namespace qlm_net::https

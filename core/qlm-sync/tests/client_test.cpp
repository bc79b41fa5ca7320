// The client against the loopback church server, the hostile answers included.

#include <gmock/gmock.h>

#include <chrono>
#include <thread>

#include "core/qlm-base/base64.h"
#include "core/qlm-base/clock.h"
#include "core/qlm-sync/client/link.h"
#include "tests/support/net/church_server.h"

namespace qlm_sync::client {
namespace {

using qlm_test::net::ChurchServer;
using qlm_test::net::Reply;
using testing::HasSubstr;
using testing::Not;
using Kind = TransportFailure::Kind;

// Signs with the link code the test server handed out, as the keyring's signer does.
class CodeSigner final : public Signer {
 public:
  // The parsed code is dereferenced unchecked, so the argument must be a valid link code.
  explicit CodeSigner(std::string code) : code_(*parse_link_code(code)) {}
  // The body is built with the key id and the current time before it is signed, so the signature
  // is made over both.
  std::optional<qlm_base::Json> sign(const BodyBuilder& build) override {
    return signed_body(build(code_.key_id, qlm_base::unix_seconds()), code_.secret);
  }

 private:
  LinkCode code_;
};

// Member order matters: the client is built from the church's address and link code and from
// `cancel`, so it comes last. Its clock reads `now` through `this`, which lets a test move time
// forward by hand and means a Fixture must stay where it was built.
struct Fixture {
  ChurchServer church;
  std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
  SyncClient::Clock::time_point now = SyncClient::Clock::now();
  SyncClient client{std::make_shared<HttpsTransport>(church.address(), cancel), std::chrono::seconds(60),
                    std::make_shared<CodeSigner>(church.link_code()), [this] { return now; }};
};

// std::get throws when the failure holds another alternative, so a test that expects a transport
// failure cannot pass on a different kind of error.
const TransportFailure& transport(const SyncError& error) {
  return std::get<TransportFailure>(error.failure);
}

constexpr std::string_view one_gathering =
    R"([{"id":"g1","kind":"service","name":"Sunday","starts_at":1800000000,"due_at":1799990000,"items":[]}])";

// The first pull knows no version and brings 51 landed gatherings, one more than goes on the wire,
// so the body holds 50 and no "version". The second names the version the server already has and
// an empty state: the answer is Unchanged, and the empty fields are left out of the body rather
// than sent as blanks.
TEST(SyncClient, PullsSignedBodiesAndHearsUnchanged) {
  Fixture f;
  f.church.set_gatherings("v1", std::string(one_gathering));
  wire::LaptopState state{.translation = "kjv"};
  for (int i = 0; i < 51; ++i)
    state.landed.push_back({.gathering_id = "g" + std::to_string(i), .landed_at = 1700000000});
  auto first = f.client.pull(std::nullopt, state);
  ASSERT_TRUE(first) << first.error().display();
  const auto& changed = std::get<Changed>(*first);
  EXPECT_EQ(changed.version, "v1");
  EXPECT_EQ(changed.gatherings.at(0).name, "Sunday");
  EXPECT_EQ(changed.member_link.code, "HOPE-42");

  auto second = f.client.pull(std::string("v1"), {});
  ASSERT_TRUE(second) << second.error().display();
  EXPECT_TRUE(std::holds_alternative<Unchanged>(*second));

  const auto bodies = f.church.bodies("gatherings/pull");
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_FALSE(bodies[0].contains("version"));
  EXPECT_EQ(bodies[0]["translation"], "kjv");
  EXPECT_EQ(bodies[0]["landed"].size(), 50u);
  EXPECT_EQ(bodies[1]["version"], "v1");
  EXPECT_FALSE(bodies[1].contains("landed"));
  EXPECT_FALSE(bodies[1].contains("translation"));
  // The server checks signatures, so a count of zero shows that both bodies were signed in a way
  // it accepts.
  EXPECT_EQ(f.church.refused(), 0u);
}

// The bound is exactly 100 for songs and for unplanned entries. With 101 the call fails in the
// client, and the server's counts prove it: one songs/index call, the one made after pop_back(),
// and no live/log call.
TEST(SyncClient, BatchesAreBoundedBeforeAnythingIsSent) {
  Fixture f;
  std::vector<wire::Song> songs(101, wire::Song{.library_id = "1", .title = "A"});
  const auto refused = f.client.index(songs);
  ASSERT_FALSE(refused);
  EXPECT_THAT(transport(refused.error()).text, testing::StartsWith("101 songs in one songs/index call"));
  songs.pop_back();
  EXPECT_TRUE(f.client.index(songs));
  wire::RunLog log;
  log.unplanned.resize(101);
  EXPECT_FALSE(f.client.log(log));
  EXPECT_EQ(f.church.count("songs/index"), 1u);
  EXPECT_EQ(f.church.count("live/log"), 0u);
}

// With nothing on air the body has four fields in all, and "on_air" is sent as an explicit false
// instead of being left out.
TEST(SyncClient, PublishingNothingSendsOnlyTheEnvelope) {
  Fixture f;
  ASSERT_TRUE(f.client.publish(std::nullopt));
  const auto body = f.church.bodies("live/publish").at(0);
  EXPECT_EQ(body.size(), 4u);
  EXPECT_EQ(body["on_air"], false);
}

// The server answers 429 once. The second publish fails the same way without reaching it, which is
// why the count stays at 1, while log() still goes through.
TEST(SyncClient, TooManyRequestsPausesThatOperationAlone) {
  Fixture f;
  f.church.script("live/publish", Reply::text("slow", 429));
  EXPECT_TRUE(f.client.publish(std::nullopt).error().slow_down());
  EXPECT_TRUE(f.client.publish(std::nullopt).error().slow_down());
  EXPECT_EQ(f.church.count("live/publish"), 1u);
  EXPECT_TRUE(f.client.log({}));
  f.church.clear_script("live/publish");
  // Clearing the script does not end the pause, only time does. Sixty seconds on the fixture's
  // clock are enough, and the next publish reaches the server as its second call.
  f.now += std::chrono::seconds(60);
  EXPECT_TRUE(f.client.publish(std::nullopt));
  EXPECT_EQ(f.church.count("live/publish"), 2u);
}

// Each case scripts one answer to a pull and names the failure kind and a piece of the text
// expected. An empty `says` matches any text, so those cases check the kind alone. The 503 counts
// as Unreachable, the 404 as NotUnderstood.
TEST(SyncClient, HostileAnswersEachFailInTheirOwnWords) {
  // The line break sits nine bytes short of 1 MiB and the body ends three bytes past it, so the
  // quoted error has to be both shortened and kept to one line.
  const std::string huge_404 = std::string(1024 * 1024 - 9, 'x') + "\nsecond line";
  const struct {
    std::string name;
    Reply reply;
    Kind kind;
    std::string says;
  } cases[] = {
      {"clock", Reply::text("stale", 401), Kind::ClockRefused, ""},
      {"not found", Reply::text(huge_404, 404), Kind::NotUnderstood,
       "sync/v1/gatherings/pull answered 404: xxx"},
      {"redirect", Reply::redirect("https://127.0.0.1:1/elsewhere"), Kind::NotUnderstood, "redirect"},
      {"down", Reply::text("down", 503), Kind::Unreachable, "sync/v1/gatherings/pull answered 503"},
      {"not json", Reply::text("<html>"), Kind::NotUnderstood, "sync/v1/gatherings/pull: "},
      {"no link", Reply::text(R"({"status":"ok","gatherings":[],"version":"v"})"), Kind::NotUnderstood,
       "sync/v1/gatherings/pull: no member_link"},
      {"no version", Reply::text(R"({"status":"ok","gatherings":[],"member_link":{"code":"c","url":"u"}})"),
       Kind::NotUnderstood, "sync/v1/gatherings/pull: no version"},
      {"status number", Reply::text(R"({"status":7,"member_link":{"code":"c","url":"u"}})"),
       Kind::NotUnderstood, "sync/v1/gatherings/pull: status None"},
      {"status other", Reply::text(R"({"status":"nah","member_link":{"code":"c","url":"u"}})"),
       Kind::NotUnderstood, R"(status Some("nah"))"},
      {"bad gatherings",
       Reply::text(R"({"status":"ok","gatherings":[{}],"version":"v","member_link":{"code":"c","url":"u"}})"),
       Kind::NotUnderstood, "gatherings: missing field `id`"},
      {"too long", Reply::long_body(8 * 1024 * 1024 + 1), Kind::Unreachable, ""},
      {"long status",
       Reply::text(R"({"member_link":{"code":"c","url":"u"},"status":")" + std::string(100000, 's') + "\"}"),
       Kind::NotUnderstood, "status Some(\"sss"},
      {"long bad value",
       Reply::text(R"({"member_link":{"code":7,"url":")" + std::string(100000, 'u') + "\"}}"),
       Kind::NotUnderstood, "member_link: invalid type"},
      {"unterminated", Reply::text("{\"status\":\"" + std::string(100000, 'q')), Kind::NotUnderstood,
       "sync/v1/gatherings/pull: "},
      {"closed mid-body",
       [] {
         // The reply announces 4096 bytes but the connection closes after 100, so a body cut short
         // must fail instead of being read as a whole answer.
         Reply reply = Reply::long_body(4096);
         reply.close_after = 100;
         return reply;
       }(),
       Kind::Unreachable, ""},
  };
  // A new fixture for each case keeps one script, or a pause it caused, from reaching the next.
  for (const auto& [name, reply, kind, says] : cases) {
    Fixture f;
    f.church.script("gatherings/pull", reply);
    const auto pulled = f.client.pull(std::nullopt, {});
    ASSERT_FALSE(pulled) << name;
    ASSERT_FALSE(pulled.error().slow_down()) << name;
    EXPECT_EQ(transport(pulled.error()).kind, kind) << name << ": " << pulled.error().display();
    EXPECT_THAT(transport(pulled.error()).text, HasSubstr(says)) << name;
    // The peer may send 100,000 characters in one value; the text kept from it stays below 1000,
    // and the words for the user are the same in every case.
    EXPECT_LT(transport(pulled.error()).text.size(), 1000u) << name;
    EXPECT_THAT(pulled.error().display(), Not(HasSubstr("\n"))) << name;
    EXPECT_EQ(pulled.error().words(), unreachable_words) << name;
  }
}

// The values are spliced in as raw JSON: a fraction, a negative number and a string. Each is
// reported just like a missing field, and a plain 0 is accepted.
TEST(SyncClient, IndexCountsMustBeWholeNumbers) {
  for (const auto* added : {"2.0", "-1", "\"3\""}) {
    Fixture f;
    f.church.script("songs/index",
                    Reply::text(std::string(R"({"status":"ok","added":)") + added + R"(,"updated":0})"));
    const auto indexed = f.client.index({});
    ASSERT_FALSE(indexed) << added;
    EXPECT_EQ(transport(indexed.error()).text, "sync/v1/songs/index: no added") << added;
  }
  Fixture f;
  f.church.script("songs/index", Reply::text(R"({"status":"ok","added":0,"updated":0})"));
  EXPECT_TRUE(f.client.index({}));
}

// The server accepts the request but holds back the head of its answer. The window of 9 to 14
// seconds leaves room for a slow machine around the ten-second limit.
TEST(SyncClient, AStalledServerFailsAfterTenSecondsAndCancelEndsItAtOnce) {
  Fixture f;
  Reply stalled = Reply::text("{}");
  stalled.stall_before_head = true;
  f.church.script("gatherings/pull", stalled);
  const auto started = std::chrono::steady_clock::now();
  const auto timed_out = f.client.pull(std::nullopt, {});
  const auto took = std::chrono::steady_clock::now() - started;
  ASSERT_FALSE(timed_out);
  EXPECT_EQ(transport(timed_out.error()).kind, Kind::Unreachable);
  EXPECT_GE(took, std::chrono::seconds(9));
  EXPECT_LT(took, std::chrono::seconds(14));

  // The flag is raised while the second pull is waiting, so ending within two seconds shows that a
  // running call notices it. The thread uses `f` by reference; declared after it, it is joined
  // before the fixture goes away.
  std::jthread quitting([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    f.cancel->store(true);
  });
  const auto again = std::chrono::steady_clock::now();
  EXPECT_FALSE(f.client.pull(std::nullopt, {}));
  EXPECT_LT(std::chrono::steady_clock::now() - again, std::chrono::seconds(2));
}

// One fault at a time: the first client has the right key id and time but another secret, the
// second has the right code but a clock one hour slow. Both come back as ClockRefused, so the
// client does not tell the two apart.
TEST(SyncClient, WrongSecretsAndClocksAreRefusedByTheServer) {
  Fixture f;
  LinkCode stranger{.key_id = std::string(ChurchServer::key_id), .secret = std::string(32, 'k')};
  struct Forger final : Signer {
    LinkCode code;
    std::int64_t skew;
    Forger(LinkCode code, std::int64_t skew) : code(std::move(code)), skew(skew) {}
    std::optional<qlm_base::Json> sign(const BodyBuilder& build) override {
      return signed_body(build(code.key_id, qlm_base::unix_seconds() + skew), code.secret);
    }
  };
  SyncClient forged(std::make_shared<HttpsTransport>(f.church.address(), f.cancel), std::chrono::seconds(60),
                    std::make_shared<Forger>(stranger, 0));
  EXPECT_EQ(transport(forged.publish(std::nullopt).error()).kind, Kind::ClockRefused);
  SyncClient late(std::make_shared<HttpsTransport>(f.church.address(), f.cancel), std::chrono::seconds(60),
                  std::make_shared<Forger>(*parse_link_code(f.church.link_code()), -3600));
  EXPECT_EQ(transport(late.publish(std::nullopt).error()).kind, Kind::ClockRefused);
  EXPECT_EQ(f.church.refused(), 2u);
}

// Outer spaces are trimmed from a code. The refused ones lack the colon, lack the id, have a space
// in the id, or have too short a secret, and the error must not repeat the secret.
TEST(SyncLink, CodesAndAddressesAreCheckedWithoutQuotingThem) {
  const std::string secret = qlm_base::base64url_encode(std::string(32, 's'));
  EXPECT_TRUE(parse_link_code(" laptop-1:" + secret + " "));
  for (const std::string& bad :
       {std::string("laptop-1") + secret, ":" + secret, "laptop 1:" + secret, std::string("laptop-1:abc")}) {
    const auto refused = parse_link_code(bad);
    ASSERT_FALSE(refused) << bad;
    EXPECT_THAT(refused.error(), Not(HasSubstr(secret)));
  }
  // The path is kept and the final slash dropped. Other schemes, a missing host, user names, inner
  // spaces and queries are refused.
  EXPECT_EQ(*parse_server(" https://church.example/base/ "), "https://church.example/base");
  for (const auto* bad : {"http://church.example", "https://", "https://user@church.example", "https://a b",
                          "ftp://x", "https://church.example/?q=1"}) {
    EXPECT_FALSE(parse_server(bad)) << bad;
  }
}

// Control characters turn into visible escapes, and text beyond 200 characters is cut and ended
// with an ellipsis.
TEST(SyncLink, PeerTextIsQuotedOnOneLine) {
  EXPECT_EQ(peer_text("a\nb\tc\x01"), "a\\nb\\tc\\x01");
  EXPECT_EQ(peer_text(std::string(500, 'z')), std::string(200, 'z') + "…");
}

}  // namespace
}  // namespace qlm_sync::client

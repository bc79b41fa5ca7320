#include "core/qlm-listen/cloud/cloud.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "core/qlm-listen/cloud/protocol.h"
#include "tests/support/net/websocket_test_server.h"
#include "tests/support/wait_for.h"

namespace qlm_listen::cloud {
namespace {

using namespace std::chrono_literals;
using qlm_test::net::TrustAuthority;
using qlm_test::net::WebSocketPeer;
using qlm_test::net::WebSocketRoute;
using qlm_test::net::WebSocketServerOptions;
using qlm_test::net::WebSocketTestServer;
namespace ws = qlm_net::server;

struct Heard {
  std::string text;
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  bool final = false;
};

class Recording final : public Events {
 public:
  void status(const status::Status&) override {}
  void transcript(std::string_view text, std::uint64_t start, std::uint64_t end) override {
    const std::scoped_lock lock(mutex);
    heard.push_back({std::string(text), start, end, true});
  }
  void partial(std::string_view text, std::uint64_t start, std::uint64_t end) override {
    const std::scoped_lock lock(mutex);
    heard.push_back({std::string(text), start, end, false});
  }
  std::vector<Heard> all() {
    const std::scoped_lock lock(mutex);
    return heard;
  }

  std::mutex mutex;
  std::vector<Heard> heard;
};

// The recogniser on this computer: counts what it is given and remembers where it was opened.
class Local final : public Consumers {
 public:
  struct Heard {
    std::atomic<std::uint64_t> samples = 0;
    std::atomic<std::uint64_t> first_block = 0;
    std::shared_ptr<Events> events;
  };
  class Recogniser final : public Consumer {
   public:
    explicit Recogniser(std::shared_ptr<Heard> heard) : heard_(std::move(heard)) {}
    void process(std::span<const float> samples, const std::shared_ptr<Events>& events) override {
      if (heard_->samples == 0) heard_->first_block = samples.size();
      heard_->samples += samples.size();
      heard_->events = events;
    }
    Readiness readiness() override { return {Readiness::Kind::ready, {}}; }
    status::EngineKind engine() override { return status::EngineKind::this_computer; }

   private:
    std::shared_ptr<Heard> heard_;
  };

  std::unique_ptr<Consumer> open() override {
    last = std::make_shared<Heard>();
    ++opened;
    return std::make_unique<Recogniser>(last);
  }
  void disabled() override {}
  bool needs_files() override { return true; }
  void speech(bool) override {}

  std::atomic<int> opened = 0;
  std::shared_ptr<Heard> last;
};

class Granting final : public Account {
 public:
  Grant token() override {
    ++asked;
    if (decline) return {Grant::Declined{}};
    if (fail) return {Grant::Failed{"no token now"}};
    return {Grant::Granted{"t k/n", "report-1", allowed}};
  }
  void report(const std::string& id, std::uint64_t seconds) override {
    const std::scoped_lock lock(mutex);
    reports.emplace_back(id, seconds);
  }

  bool decline = false;
  bool fail = false;
  std::uint64_t allowed = 3600;
  std::atomic<int> asked = 0;
  std::mutex mutex;
  std::vector<std::pair<std::string, std::uint64_t>> reports;
};

// A streaming service of our own: begins, takes audio frames, answers with the turns it is given,
// and finishes when asked.
struct Service {
  bool begin = true;
  // Sent once this many audio bytes have arrived.
  std::size_t turns_after_bytes = 16000;
  std::vector<std::string> turns;
  // Closes the connection right after sending the turns.
  bool drop_after_turns = false;
  std::vector<std::string> on_terminate = {
      R"({"type":"Turn","turn_order":9,"end_of_turn":true,"words":[{"text":"amen","start":100,"end":200}]})",
      R"({"type":"Termination","session_duration_seconds":12.2})"};

  std::mutex mutex;
  std::vector<std::size_t> frame_sizes;
  std::vector<std::string> texts;
  std::size_t audio_bytes = 0;
  std::atomic<bool> closed_by_client = false;

  void serve(WebSocketPeer& peer) {
    if (begin) peer.send_text(R"({"type":"Begin","id":"s1"})");
    bool turned = false;
    while (!peer.stopping()) {
      const ws::ReadResult read = peer.read(20ms);
      if (const auto* binary = std::get_if<ws::BinaryMessage>(&read)) {
        const std::scoped_lock lock(mutex);
        frame_sizes.push_back(binary->bytes.size());
        audio_bytes += binary->bytes.size();
        if (!turned && audio_bytes >= turns_after_bytes) {
          turned = true;
          for (const std::string& turn : turns) peer.send_text(turn);
          if (drop_after_turns) {
            peer.close(1011, "gone");
            return;
          }
        }
      } else if (const auto* text = std::get_if<ws::TextMessage>(&read)) {
        const std::scoped_lock lock(mutex);
        texts.push_back(text->text);
        if (text->text == R"({"type":"Terminate"})") {
          for (const std::string& message : on_terminate) peer.send_text(message);
        }
      } else if (std::holds_alternative<ws::Closed>(read) || std::holds_alternative<ws::ReadFailed>(read)) {
        closed_by_client = true;
        return;
      }
    }
  }
};

const std::string john =
    R"({"type":"Turn","turn_order":1,"end_of_turn":true,"words":[{"text":"john","start":1200,"end":1300},)"
    R"({"text":"three","start":1300,"end":1500}]})";

class CloudTest : public testing::Test {
 protected:
  void listen_at(WebSocketServerOptions server_options = {}) {
    server.emplace(server_options);
    server->route("/v3/ws", WebSocketRoute{.serve = [this](WebSocketPeer& peer) { service.serve(peer); }});
    if (server_options.tls) trust.emplace(server->authority());
    options.url = server->url("/v3/ws");
    factory.emplace(account, local, cloud_on, options);
  }

  // Feeds 10 ms blocks as the worker would, until the condition holds.
  bool pump(Consumer& consumer, const std::function<bool()>& condition, std::chrono::milliseconds limit = 20s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::vector<float> block(160, 0.25F);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      consumer.process(block, events);
      fed += block.size();
      std::this_thread::sleep_for(2ms);
    }
    return true;
  }

  Service service;
  std::optional<WebSocketTestServer> server;
  std::optional<TrustAuthority> trust;
  std::shared_ptr<Granting> account = std::make_shared<Granting>();
  std::shared_ptr<Local> local = std::make_shared<Local>();
  std::shared_ptr<std::atomic<bool>> cloud_on = std::make_shared<std::atomic<bool>>(true);
  std::shared_ptr<Recording> events = std::make_shared<Recording>();
  CloudOptions options{.fallback_after = 10s, .connect_timeout = 3s, .retry_first = 60s};
  std::optional<CloudFactory> factory;
  std::uint64_t fed = 0;
};

TEST_F(CloudTest, ASessionStreamsWholeFramesHandsOnTurnsAndFinishesWhenLetGo) {
  for (const bool tls : {false, true}) {
    SCOPED_TRACE(tls);
    service.turns = {john};
    listen_at({.tls = tls});
    auto cloud = factory->open();
    ASSERT_TRUE(pump(*cloud, [&] { return cloud->engine() == status::EngineKind::cloud; }));
    EXPECT_EQ(cloud->readiness().kind, Readiness::Kind::ready);
    ASSERT_TRUE(pump(*cloud, [&] { return !events->all().empty(); }));
    const Heard heard = events->all().front();
    EXPECT_EQ(heard.text, "john three");
    EXPECT_TRUE(heard.final);
    // Everything heard before the service began was replayed, so its clock is the consumer's.
    EXPECT_EQ(heard.start, 1'200'000'000U);
    EXPECT_EQ(heard.end, 1'500'000'000U);
    EXPECT_EQ(local->opened, 0);

    // Letting go sends what is left, padded to a whole frame, then asks the service to finish.
    std::vector<float> odd(1000, 0.5F);
    cloud->process(odd, events);
    cloud.reset();
    ASSERT_TRUE(factory->settle(10s));
    {
      const std::scoped_lock lock(service.mutex);
      for (const std::size_t size : service.frame_sizes) ASSERT_EQ(size, 1600U);
      EXPECT_EQ(service.texts, (std::vector<std::string>{R"({"type":"ForceEndpoint"})", R"({"type":"Terminate"})"}));
      EXPECT_EQ(service.audio_bytes % 1600, 0U);
    }
    EXPECT_EQ(events->all().back().text, "amen");
    EXPECT_TRUE(qlm_test::wait_for([&] { return service.closed_by_client.load(); }));
    {
      const std::scoped_lock lock(account->mutex);
      ASSERT_EQ(account->reports.size(), 1U);
      EXPECT_EQ(account->reports[0], (std::pair<std::string, std::uint64_t>{"report-1", 13}));
    }
    const auto requests = server->requests();
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_TRUE(requests[0].target.ends_with("&token=t%20k%2Fn")) << requests[0].target;

    factory.reset();
    server.reset();
    trust.reset();
    events->heard.clear();
    account->reports.clear();
    service.frame_sizes.clear();
    service.texts.clear();
    service.audio_bytes = 0;
  }
}

TEST_F(CloudTest, AServiceThatNeverBeginsLeavesHearingToThisComputerWithEverythingReplayed) {
  service.begin = false;
  options.fallback_after = 200ms;
  options.connect_timeout = 600ms;
  listen_at();
  auto cloud = factory->open();
  ASSERT_TRUE(pump(*cloud, [&] { return local->opened == 1; }));
  EXPECT_EQ(cloud->engine(), status::EngineKind::this_computer);
  // The recogniser was first given all the audio so far, then each block.
  EXPECT_GT(local->last->first_block.load(), 160U);
  EXPECT_EQ(local->last->samples.load() + 0, fed);
  // No Begin: the session fails, and the next one waits for the back-off.
  std::this_thread::sleep_for(800ms);
  ASSERT_TRUE(pump(*cloud, [&] { return true; }));
  EXPECT_EQ(account->asked, 1);
  EXPECT_EQ(cloud->engine(), status::EngineKind::this_computer);
}

TEST_F(CloudTest, ASessionThatDropsHandsOverWithTheAudioNotYetFinalised) {
  service.turns = {john};
  service.turns_after_bytes = 64000;
  service.drop_after_turns = true;
  listen_at();
  auto cloud = factory->open();
  ASSERT_TRUE(pump(*cloud, [&] { return local->opened == 1; }));
  EXPECT_EQ(cloud->engine(), status::EngineKind::this_computer);
  ASSERT_FALSE(events->all().empty());
  // The final turn ended at 1.5 s: the recogniser hears from there on.
  EXPECT_EQ(local->last->first_block.load(), fed - 24000);
  // Its transcripts continue the same clock.
  local->last->events->transcript("so loved", 0, 1'000'000);
  EXPECT_EQ(events->all().back().start, 1'500'000'000U);
}

TEST_F(CloudTest, SwitchingTheCloudOffSilencesTheSessionAndTheRecogniserTakesOver) {
  service.turns_after_bytes = 1'000'000'000;
  listen_at();
  auto cloud = factory->open();
  ASSERT_TRUE(pump(*cloud, [&] { return cloud->engine() == status::EngineKind::cloud; }));
  *cloud_on = false;
  ASSERT_TRUE(pump(*cloud, [&] { return local->opened == 1; }));
  EXPECT_EQ(cloud->engine(), status::EngineKind::this_computer);
  // The session finishes on its own, and its last turn reaches nobody.
  ASSERT_TRUE(factory->settle(10s));
  EXPECT_TRUE(events->all().empty());
  // With the cloud off, hearing needs the speech files again.
  EXPECT_TRUE(factory->needs_files());
  *cloud_on = true;
  EXPECT_FALSE(factory->needs_files());
}

TEST_F(CloudTest, ADeclinedTokenIsAskedForOnceForEachOpening) {
  account->decline = true;
  listen_at();
  auto cloud = factory->open();
  ASSERT_TRUE(pump(*cloud, [&] { return local->opened == 1 && account->asked == 1; }));
  std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(pump(*cloud, [&] { return true; }));
  EXPECT_EQ(account->asked, 1);
  EXPECT_EQ(cloud->engine(), status::EngineKind::this_computer);
  EXPECT_EQ(server->connections(), 0U);
  EXPECT_FALSE(factory->needs_files());
  // A source that never grants leaves hearing to this computer, which needs its files.
  CloudFactory declining(std::make_shared<DecliningAccount>(), local, cloud_on, options);
  EXPECT_TRUE(declining.needs_files());

  // A newer opening silences the old one at once and tries the cloud again.
  auto again = factory->open();
  local->last->events->transcript("late", 0, 1);
  EXPECT_TRUE(events->all().empty());
  ASSERT_TRUE(pump(*again, [&] { return account->asked == 2; }));
}

TEST_F(CloudTest, HostileFramesChangeNothing) {
  service.turns = {"not json at all",
                   R"({"type":"Turn","words":{"text":"x"}})",
                   R"({"type":"Turn","end_of_turn":"yes","words":[{"text":7,"start":"0","end":1}]})",
                   R"({"type":"Turn","end_of_turn":true,"words":[{"text":")" + std::string(1 << 20, 'w') +
                       R"(","start":0,"end":1}]})",
                   R"({"type":"Turn","end_of_turn":true,"words":[{"text":"far","start":18446744073709551615,)"
                   R"("end":18446744073709551615}]})",
                   john};
  listen_at();
  auto cloud = factory->open();
  ASSERT_TRUE(pump(*cloud, [&] { return events->all().size() >= 2; }));
  const auto heard = events->all();
  ASSERT_EQ(heard.size(), 2U);
  // Huge times saturate; they do not wrap round to a small time.
  EXPECT_EQ(heard[0].start, std::numeric_limits<std::uint64_t>::max());
  // Turn 1 after the turn of order 0 still passes, and the session stays.
  EXPECT_EQ(heard[1].text, "john three");
  EXPECT_EQ(cloud->engine(), status::EngineKind::cloud);
  EXPECT_EQ(local->opened, 0);
}

TEST_F(CloudTest, AMessagePastTheLimitFailsTheSessionAndThisComputerTakesOver) {
  service.turns = {std::string(max_message_bytes + 1, ' ')};
  listen_at();
  auto cloud = factory->open();
  ASSERT_TRUE(pump(*cloud, [&] { return local->opened == 1; }));
  EXPECT_EQ(cloud->engine(), status::EngineKind::this_computer);
  EXPECT_TRUE(events->all().empty());
}

TEST_F(CloudTest, FailedSessionsAreRetriedAfterADoublingWaitThatStopsAtItsLongest) {
  account->fail = true;
  auto now = std::make_shared<std::atomic<std::int64_t>>(0);
  options.retry_first = 15s;
  options.retry_max = 300s;
  factory.emplace(account, local, cloud_on, options,
                  [now] { return std::chrono::steady_clock::time_point(std::chrono::seconds(now->load())); });
  auto cloud = factory->open();
  std::vector<float> block(160, 0.1F);
  // Feeds blocks at the fake time until the token has been asked for this many times.
  const auto asked_by = [&](int times) {
    return qlm_test::wait_for([&] {
      cloud->process(block, events);
      return account->asked >= times;
    });
  };
  ASSERT_TRUE(asked_by(1));
  for (const std::int64_t wait : {15, 30, 60, 120, 240, 300, 300}) {
    SCOPED_TRACE(wait);
    // The session has failed once its thread has ended; the next block retires it.
    ASSERT_TRUE(factory->settle(qlm_test::patience));
    cloud->process(block, events);
    const std::int64_t failed_at = *now;
    const int asked = account->asked;
    *now = failed_at + wait - 1;
    cloud->process(block, events);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(account->asked, asked) << "asked again before the wait was over";
    *now = failed_at + wait;
    ASSERT_TRUE(asked_by(asked + 1));
  }
  EXPECT_EQ(cloud->engine(), status::EngineKind::this_computer);
}

TEST_F(CloudTest, AGrantShorterThanTheRenewalLeadRenewsAtOnceWithoutReplay) {
  account->allowed = 30;
  service.on_terminate = {R"({"type":"Termination"})"};
  listen_at();
  auto cloud = factory->open();
  ASSERT_TRUE(pump(*cloud, [&] { return server->connections() >= 3; }));
  EXPECT_EQ(cloud->engine(), status::EngineKind::cloud);
  EXPECT_EQ(local->opened, 0);
  cloud.reset();
  ASSERT_TRUE(factory->settle(10s));
  // Each session after the first starts where the one before it let go: only whole frames, and
  // together no more audio than was fed, padding aside.
  const std::scoped_lock lock(service.mutex);
  std::size_t terminates = 0;
  for (const auto& text : service.texts) terminates += text == R"({"type":"Terminate"})" ? 1 : 0;
  // The third may still have been starting when the consumer let go.
  EXPECT_GE(terminates, 2U);
  EXPECT_LE(service.audio_bytes, fed * 2 + terminates * 1600);
}

}  // namespace
}  // namespace qlm_listen::cloud

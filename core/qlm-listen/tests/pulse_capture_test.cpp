/*
 * Checks capture through PulseAudio against a real server, which each test but the last starts for
 * itself. A backend or listener is opened on that server, the test then plays into its sinks,
 * unloads and reloads them or freezes the server, and the outcome is read from listener states and
 * open errors. SoundServer has to be constructed first, because clients find it through the
 * PULSE_SERVER variable it sets, and being declared first it is also destroyed last.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/qlm-listen/listener/listener.h"
#include "core/qlm-listen/source/pulse_backend.h"
#include "core/qlm-listen/tests/listen_fakes.h"
#include "core/qlm-listen/tests/sound_server.h"
#include "tests/support/wait_for.h"

namespace qlm_listen {
namespace {

using status::Reason;
using status::State;
using testing::SoundServer;

TEST(PulseCapture, ListensToTheRoomLosesItWhenItGoesAndHearsItAgainWhenItReturns) {
  SoundServer server;
  ASSERT_TRUE(server.ready());
  auto backend = default_backend();
  const auto inputs = backend->list_inputs();
  const auto monitor = std::ranges::find_if(inputs, [](const auto& input) { return input.is_default; });
  ASSERT_NE(monitor, inputs.end());
  // No other input shares this description, so the id is the bare name with no number after it.
  EXPECT_EQ(monitor->id, monitor->name);
  EXPECT_EQ(monitor->channels, 2);
  EXPECT_EQ(std::ranges::count_if(inputs, [](const auto& input) { return input.is_default; }), 1);

  auto events = std::make_shared<testing::RecordedEvents>();
  auto consumers = std::make_shared<testing::FakeConsumers>(false);
  auto listener = Listener::with_consumers(backend, events, consumers, {.retry_interval = std::chrono::milliseconds(100)});
  EXPECT_EQ(listener->configure({{}, 0, true}).state, State::ready);

  // espeak-ng played into the room reaches the listener as 16 kHz mono.
  ASSERT_TRUE(SoundServer::run("espeak-ng --stdout 'Turn with me to John chapter three verse sixteen' | "
                               "paplay --device=room"));
  ASSERT_TRUE(events->await_state(State::listening));
  {
    const std::scoped_lock lock(consumers->script->mutex);
    const auto& heard = consumers->script->heard;
    // More than 16000 samples at 16 kHz is over one second of audio.
    EXPECT_GT(heard.size(), 16000U);
    // A silent monitor also delivers samples, so the count alone proves little; one sample above
    // 0.05 in size shows that sound arrived.
    EXPECT_GT(std::ranges::max(heard, {}, [](float s) { return std::fabs(s); }), 0.05F);
  }

  // Unloading the sink takes its monitor away: lost, then ready once it is back.
  ASSERT_TRUE(SoundServer::run("pactl unload-module module-null-sink"));
  ASSERT_TRUE(events->await([](const status::Status& s) {
    return s.state == State::unavailable && s.reason == Reason::input_lost;
  }));
  EXPECT_EQ(listener->status().detail, "Audio input disconnected, retrying");
  // Drops the states so far, so the check below sees only what is published from here on: a retry
  // that fails while the sink is away must not publish unavailable again.
  events->clear();
  ASSERT_TRUE(SoundServer::run("pactl load-module module-null-sink sink_name=room norewinds=1"));
  ASSERT_TRUE(events->await_state(State::ready));
  EXPECT_EQ(events->states(), std::vector{State::ready});

  // A source that is not there is refused plainly.
  auto refused = backend->open("No such input", std::make_shared<testing::NullSink>());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, source::OpenError::Kind::not_found);
}

TEST(PulseCapture, AStuckServerFailsAnOpeningInBoundedTimeAndLosesTheOpenInput) {
  SoundServer server;
  ASSERT_TRUE(server.ready());
  auto events = std::make_shared<testing::RecordedEvents>();
  auto listener = Listener::with_consumers(default_backend(), events, std::make_shared<testing::FakeConsumers>(false),
                                           {.retry_interval = std::chrono::milliseconds(100)});
  ASSERT_EQ(listener->configure({{}, 0, true}).state, State::ready);

  server.freeze();
  const auto began = std::chrono::steady_clock::now();
  const auto status = listener->configure({{}, 1, true});
  const auto took = std::chrono::steady_clock::now() - began;
  // Thawed before anything is checked: a stopped process does not act on SIGTERM until it is
  // continued, so the wait in the server's destructor would hang.
  server.thaw();
  EXPECT_EQ(status.state, State::unavailable);
  EXPECT_EQ(status.reason, Reason::no_input);
  // The limit is tied to the backend's own wait, leaving room for up to three waits in one
  // opening.
  EXPECT_LT(took, 3 * source::server_wait);
  // Once the server answers again, a new configuration hears.
  EXPECT_EQ(listener->configure({{}, 0, false}).state, State::off);
  EXPECT_EQ(listener->configure({{}, 0, true}).state, State::ready);
}

TEST(PulseCapture, SourcesThatShareADescriptionAreNumberedInTheServersOrder) {
  SoundServer server;
  ASSERT_TRUE(server.ready());
  // Three sinks with one description give three monitors that are all named "Monitor of Desk".
  for (const char* sink : {"first", "second", "third"}) {
    ASSERT_TRUE(SoundServer::run(std::string("pactl load-module module-null-sink sink_name=") + sink +
                                 " sink_properties=device.description=Desk"));
  }
  std::vector<std::string> ids;
  for (const auto& input : default_backend()->list_inputs()) {
    if (input.name == "Monitor of Desk") ids.push_back(input.id);
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"Monitor of Desk", "Monitor of Desk#2", "Monitor of Desk#3"}));
  // The numbered id must also lead back to a source when it is opened, not just tell entries apart
  // in the list.
  auto second = default_backend()->open("Monitor of Desk#2", std::make_shared<testing::NullSink>());
  EXPECT_TRUE(second) << second.error().text;
}

TEST(PulseCapture, WithNoServerThereAreNoInputsAndOpeningFailsPlainly) {
  // No SoundServer here, so the variable is set by hand to a socket that does not exist, and
  // removed at the end for later tests.
  setenv("PULSE_SERVER", "unix:/nonexistent/quillmere-test.socket", 1);
  source::PulseBackend backend;
  EXPECT_TRUE(backend.list_inputs().empty());
  auto opened = backend.open("Monitor of Null Output", std::make_shared<testing::NullSink>());
  ASSERT_FALSE(opened);
  // An unreachable server must not be reported as a refusal of permission.
  EXPECT_NE(opened.error().kind, source::OpenError::Kind::denied);
  unsetenv("PULSE_SERVER");
}

}  // namespace
}  // namespace qlm_listen

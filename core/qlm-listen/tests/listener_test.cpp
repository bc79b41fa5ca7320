/*
 * Drives a Listener against a fake audio backend, fake consumers and an event recorder, and checks
 * the status it reports as inputs, model files, engine and switch change. The fixture holds the
 * fakes; a test calls make first, since the listener is null until then, and enable to turn
 * listening on. Audio enters through the open stream's sink, and its arrival shows in the
 * consumers' script. Some work finishes after a call returns, so tests wait for a recorded event
 * or a counter before checking. One test joins sink, queue and ring without a Listener.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/qlm-listen/listener/listener.h"
#include "core/qlm-listen/listener/worker.h"
#include "core/qlm-listen/tests/listen_fakes.h"
#include "tests/support/wait_for.h"

namespace qlm_listen {
namespace {

using namespace std::chrono_literals;
using status::Reason;
using status::State;
using testing::FakeBackend;
using testing::FakeConsumers;
using testing::RecordedEvents;

struct ListenerTest : ::testing::Test {
  void SetUp() override {
    // The two inputs differ in their last field, and Room, where it is true, is the one opened
    // when no id is given.
    backend->inputs = {{"Desk", "Desk", 1, false}, {"Room", "Room", 2, true}};
  }
  // With needs_files true, listening stops at needs_models until the speech files are there. Tests
  // about other matters pass false and get straight to ready.
  void make(bool needs_files = true) {
    consumers = std::make_shared<FakeConsumers>(needs_files);
    // The short retry interval lets a lost input come back within a test's wait.
    listener = Listener::with_consumers(backend, events, consumers, {.ring_capacity = 65536, .retry_interval = 20ms});
  }
  // An empty id asks for the default input. The true is the on switch, so turning listening off
  // goes through configure directly.
  status::Status enable(std::string id = {}, std::uint16_t channel = 0) {
    return listener->configure({std::move(id), channel, true});
  }
  // One buffer of 48 kHz stereo at a level, through the open stream.
  void play(float level, std::size_t frames = 480) {
    // Two channels are interleaved, so 480 frames make 960 floats, which is 10 ms of sound.
    const std::vector<float> samples(frames * 2, level);
    auto sink = backend->live_sink();
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(sink);
    sink->frames(samples, 2, 48000);
  }

  std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
  std::shared_ptr<RecordedEvents> events = std::make_shared<RecordedEvents>();
  std::shared_ptr<FakeConsumers> consumers;
  // Declared last, so it is destroyed first, while the fixture still holds the fakes that it was
  // given.
  std::unique_ptr<Listener> listener;
};

TEST_F(ListenerTest, WaitsForTheSpeechFilesThenOpensTheDefaultInputAndHearsSound) {
  make();
  auto status = enable();
  EXPECT_EQ(status.state, State::needs_models);
  EXPECT_EQ(status.detail, "Speech models are not installed yet");
  EXPECT_EQ(backend->opens, 0);

  status = listener->set_models(Models::installed());
  EXPECT_EQ(status.state, State::ready);
  EXPECT_EQ(status.detail, "Input open, waiting for audio");
  EXPECT_TRUE(status.speech_files_installed);
  EXPECT_EQ(status.engine, status::EngineKind::this_computer);
  EXPECT_EQ(backend->streams.back().id, "Room");
  EXPECT_EQ(events->states(), (std::vector{State::needs_models, State::preparing, State::ready}));

  // Sound at the threshold itself is not heard; above it is, once.
  play(0.001F);
  // Ten milliseconds come out as 160 samples. Waiting for them shows that the quiet buffer was
  // consumed, so the ready state below is a verdict on it and not merely an early look.
  ASSERT_TRUE(qlm_test::wait_for([&] { return consumers->script->samples >= 160; }));
  EXPECT_EQ(listener->status().state, State::ready);
  play(0.5F);
  play(0.5F);
  ASSERT_TRUE(events->await_state(State::listening));
  // Three buffers of 160 samples make 480, so the second loud buffer has also been through before
  // the listening states are counted.
  ASSERT_TRUE(qlm_test::wait_for([&] { return consumers->script->samples >= 480; }));
  EXPECT_EQ(listener->status().detail, "Hearing audio");
  const auto states = events->states();
  EXPECT_EQ(std::count(states.begin(), states.end(), State::listening), 1);
}

TEST_F(ListenerTest, ChoosesInputsByIdAndSaysWhyOneCannotOpen) {
  make(false);
  EXPECT_EQ(enable("Desk").state, State::ready);
  EXPECT_EQ(backend->streams.back().id, "Desk");

  // The same input and channel change nothing; another channel reopens it.
  const int opens = backend->opens;
  EXPECT_EQ(enable("Desk").state, State::ready);
  EXPECT_EQ(backend->opens, opens);
  EXPECT_EQ(enable("Desk", 2).state, State::ready);
  EXPECT_EQ(backend->opens, opens + 1);
  // One running stream after the reopen shows that the previous one was closed and not left beside
  // the new one.
  EXPECT_EQ(backend->running_streams(), 1);

  struct Case {
    std::string id;
    // Empty means the backend refuses nothing, so that case fails because its id is not among the
    // inputs.
    std::optional<source::OpenError> refusal;
    Reason reason;
    std::string detail;
  };
  const std::vector<Case> cases{
      {"Nowhere", std::nullopt, Reason::no_input, "No audio input found"},
      {"Room", source::OpenError{source::OpenError::Kind::not_found, {}}, Reason::no_input, "Audio input not found"},
      {"Room", source::OpenError{source::OpenError::Kind::failed, "busy"}, Reason::no_input,
       "Audio input could not be opened"},
      {"Room", source::OpenError{source::OpenError::Kind::denied, {}}, Reason::permission_denied,
       "Microphone access is off for Quillmere"},
  };
  for (const auto& c : cases) {
    {
      const std::scoped_lock lock(backend->mutex);
      backend->refusals.clear();
      // The refusals are changed under the backend's mutex, and the inner scope releases it before
      // enable makes the listener use the backend.
      if (c.refusal) backend->refusals[c.id] = *c.refusal;
    }
    // Channel 7 differs from the channel 2 opened above, so the first case is a real change. The
    // later three all ask for Room on channel 7 yet expect different answers, so a request whose
    // open failed must be tried again even when it is repeated unchanged.
    const auto status = enable(c.id, 7);
    EXPECT_EQ(status.state, State::unavailable) << c.detail;
    EXPECT_EQ(status.reason, c.reason) << c.detail;
    EXPECT_EQ(status.detail, c.detail);
    EXPECT_EQ(status.engine, status::EngineKind::unspecified);
  }
  // The Desk stream that was open before the loop must be gone too: a failed change does not fall
  // back to the previous input.
  EXPECT_EQ(backend->running_streams(), 0);
}

TEST_F(ListenerTest, ALostInputIsRetriedUntilItReturnsAndOlderLossesAreIgnored) {
  make(false);
  ASSERT_EQ(enable().state, State::ready);
  auto old_sink = backend->live_sink();
  // A reopen on another channel makes the first sink stale.
  ASSERT_EQ(enable({}, 1).state, State::ready);
  // The loss comes from the replaced stream's sink, so the stream now open must stay up.
  old_sink->lost();
  listener->refresh();
  ASSERT_TRUE(qlm_test::wait_for([&] { return listener->status().state == State::ready; }));
  EXPECT_EQ(backend->running_streams(), 1);

  {
    const std::scoped_lock lock(backend->mutex);
    // With no inputs listed the retries cannot succeed, which holds the lost state long enough to
    // be observed.
    backend->inputs.clear();
  }
  // Drops the states recorded while opening, so the comparison at the end sees only the loss and
  // the return.
  events->clear();
  backend->live_sink()->lost();
  ASSERT_TRUE(events->await([](const status::Status& s) {
    return s.state == State::unavailable && s.reason == Reason::input_lost;
  }));
  EXPECT_EQ(listener->status().detail, "Audio input disconnected, retrying");
  {
    const std::scoped_lock lock(backend->mutex);
    backend->inputs = {{"Room", "Room", 2, true}};
  }
  ASSERT_TRUE(events->await_state(State::ready));
  // Exactly two states: however many retries fail in between, none may add another.
  EXPECT_EQ(events->states(), (std::vector{State::unavailable, State::ready}));
}

TEST_F(ListenerTest, AConsumerFailureStaysUntilListenIsTurnedOff) {
  make(false);
  {
    const std::scoped_lock lock(consumers->script->mutex);
    consumers->script->readiness = {Readiness::Kind::below_hardware_floor, "too slow"};
  }
  enable();
  // The verdict comes from the consumers and is awaited as an event, not read from what enable
  // returned.
  ASSERT_TRUE(events->await([](const status::Status& s) { return s.reason == Reason::below_hardware_floor; }));
  EXPECT_EQ(listener->status().detail, "too slow");
  EXPECT_EQ(backend->running_streams(), 0);
  EXPECT_EQ(enable().reason, Reason::below_hardware_floor);
  // Neither repeating the request nor choosing another input clears the failure.
  EXPECT_EQ(enable("Desk").reason, Reason::below_hardware_floor);

  {
    const std::scoped_lock lock(consumers->script->mutex);
    // Readiness is repaired before the switch is touched, so the enable after switching off can
    // succeed.
    consumers->script->readiness = {Readiness::Kind::ready, {}};
  }
  EXPECT_EQ(listener->configure({{}, 0, false}).state, State::off);
  // Counts one disable although listening was requested three times before.
  EXPECT_EQ(consumers->disables, 1);
  EXPECT_EQ(enable().state, State::ready);
}

TEST_F(ListenerTest, ModelStatesShowOnlyWhileHearingWaitsForThemOrListenIsOff) {
  make(false);
  // Listen off: a download and a failure are what the operator sees.
  auto status = listener->set_models(Models::downloading("Downloading speech files", 0.25F));
  EXPECT_EQ(status.state, State::downloading);
  EXPECT_FLOAT_EQ(status.progress, 0.25F);
  EXPECT_EQ(listener->set_models(Models::failed("The server said no")).state, State::needs_models);
  EXPECT_EQ(listener->status().detail, "The server said no");

  // Heard in the cloud, a download disturbs nothing.
  EXPECT_EQ(enable().state, State::ready);
  listener->sender().models(Models::downloading("Downloading speech files", 0.5F));
  // The status stays ready, but the listener must remember the invalid set, since the last check
  // of this test relies on it.
  EXPECT_EQ(listener->set_models(Models::invalid("bad")).state, State::ready);

  // Once hearing needs the files, the bad set shows.
  consumers->needs = true;
  // Listening goes off and on again, so the changed need is in force when the new request is
  // judged.
  listener->configure({{}, 0, false});
  EXPECT_EQ(enable().reason, Reason::models_invalid);
}

TEST_F(ListenerTest, EngineChangesAndRefreshesArePublished) {
  make(false);
  enable();
  {
    const std::scoped_lock lock(consumers->script->mutex);
    // Only the fake's engine changes and no listener method is called, so the listener has to
    // notice it by itself.
    consumers->script->engine = status::EngineKind::cloud;
  }
  ASSERT_TRUE(events->await([](const status::Status& s) { return s.engine == status::EngineKind::cloud; }));
  // Counted after the engine change was published, so the status awaited below comes from the
  // refresh requests.
  const auto count = events->statuses().size();
  listener->refresh();
  listener->refresher().refresh();
  ASSERT_TRUE(qlm_test::wait_for([&] { return events->statuses().size() == count + 1; }));
  EXPECT_TRUE(status::same(events->statuses().back(), listener->status()));
}

TEST(ListenSinkWake, EachWriteWithAudioRingsTheWorkersBellAndNothingElseDoes) {
  auto queue = std::make_shared<MessageQueue>(MessageQueue::unbounded);
  auto [producer, ring] = ring::make_ring(4096);
  // There is no Listener and thus no worker to drain the ring, so both the bell count and the
  // ring's content can be read exactly.
  ListenSink sink(Sender(queue), producer, 0, 1);
  const auto before = queue->bell.seen();
  // A buffer without samples puts nothing in the ring and wakes nobody.
  sink.frames({}, 2, 48000);
  EXPECT_EQ(queue->bell.seen(), before);
  sink.frames(std::vector<float>(960, 0.5F), 2, 48000);
  EXPECT_EQ(queue->bell.seen(), before + 1);
  std::vector<float> popped;
  // 960 floats are 480 stereo frames, and one sample is kept per three frames: 480 / 3 = 160.
  EXPECT_EQ(ring.pop(popped), 160U);
  // A message rings it too, so one wait serves both.
  EXPECT_TRUE(Sender(queue).send(Msg{Msg::Refresh{false}}));
  EXPECT_EQ(queue->bell.seen(), before + 2);
}

TEST_F(ListenerTest, ShutdownIsOrderlyAndFinal) {
  make(false);
  enable();
  listener->shutdown();
  EXPECT_EQ(listener->status().state, State::off);
  EXPECT_EQ(backend->running_streams(), 0);
  EXPECT_EQ(consumers->script->alive, 0);
  // A second shutdown must be harmless, and later requests must answer off without opening
  // anything.
  listener->shutdown();
  EXPECT_EQ(enable().state, State::off);
  EXPECT_EQ(listener->set_models(Models::installed()).state, State::off);
}

}  // namespace
}  // namespace qlm_listen

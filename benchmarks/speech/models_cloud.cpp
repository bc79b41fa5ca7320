// The speech files' verification and a heard reference's road through the streaming service.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "benchmarks/budget.h"
#include "core/qlm-base/files.h"
#include "core/qlm-base/format.h"
#include "core/qlm-base/hash.h"
#include "core/qlm-ffi/adapters/listen.h"
#include "core/qlm-ffi/events/event_publisher.h"
#include "core/qlm-listen/cloud/cloud.h"
#include "core/qlm-listen/listener/messages.h"
#include "core/qlm-listen/models/steps.h"
#include "core/qlm-listen/tests/listen_fakes.h"
#include "core/qlm-search/bible/bible.h"
#include "tests/support/bundled_bibles.h"
#include "tests/support/net/websocket_test_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_for.h"

using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// Notes when each suggestion was published.
class Stamps final : public qlm_ffi::EventPublisher {
 public:
  void publish_event(pb::Event event) override {
    if (event.has_scripture_suggested()) suggested.fetch_add(1);
    if (event.has_scripture_suggested()) at.store(Clock::now().time_since_epoch().count());
  }
  std::atomic<int> suggested = 0;
  // Steady-clock ticks, kept as a bare count so that they fit an atomic. The benchmark subtracts
  // `sent_at`, read from the same clock, and turns the difference back into a duration.
  std::atomic<Clock::rep> at = 0;
};

// Answers every token request at once with the same fixed grant and drops what is reported, so the
// cloud session needs no real account.
class Granting final : public qlm_listen::cloud::Account {
 public:
  qlm_listen::cloud::Grant token() override { return {qlm_listen::cloud::Grant::Granted{"t", "r", 3600}}; }
  void report(const std::string&, std::uint64_t) override {}
};

}  // namespace

QLM_BENCHMARK(speech_verifying_the_speech_files) {
  // The length of the built-in speech files, checked against their pinned SHA-256.
  constexpr std::uint64_t size = 487813909;
  const qlm_test::TempDir base;
  const auto partial = base / "speech.part";
  {
    // The inner scope destroys the file object before the finished file is read back and hashed.
    auto file = qlm_base::File::create(partial);
    std::string block(1 << 20, '\0');
    // The cast keeps the low eight bits, so k = 2 gives 262 and stores 6. As 131 is odd, each run
    // of 256 bytes holds every value once.
    for (std::size_t k = 0; k < block.size(); ++k) block[k] = static_cast<char>(k * 131);
    // After 465 whole blocks of 1 MiB, 226,069 bytes remain, which the last pass writes as a
    // shortened view. `written` then ends above `size`, but the subtraction runs only while it is
    // below, so it cannot wrap.
    for (std::uint64_t written = 0; written < size; written += block.size()) {
      file.write(std::string_view(block).substr(0, std::min<std::uint64_t>(block.size(), size - written)));
    }
  }
  qlm_base::Sha256 reference;
  // The expected hash comes from the file just written, so verification takes its successful path
  // to the end. This reading stays outside the timed runs.
  reference.update(qlm_base::read_file(partial));
  const qlm_listen::models::Entry entry{.model = "m", .file = "speech", .url = "u", .size = size,
                                        .sha256 = qlm_base::to_hex(reference.finish()), .licence = "MIT"};
  const qlm_listen::models::Manifest manifest{.files = {entry}};
  const qlm_listen::models::JobTimings timings;
  const std::atomic<bool> cancel = false;
  const qlm_listen::Sender sender;
  qlm_listen::models::Context context{
      .timings = timings, .install_base = base.path(), .manifest = manifest, .cancel = cancel, .sender = sender};
  bool passed = true;
  // Once a run fails, `passed` stays false and the short circuit skips verify in the later runs.
  // The median stands for real work only when the second figure below is 0.
  const auto runs = qlm_bench::time_runs(3, [&] { passed = passed && verify(context, entry, partial).has_value(); });
  qlm_bench::report("speech/verifying 488 MB of speech files", runs.median_ms(), "ms", 1000);
  qlm_bench::report("speech/verified files that failed", passed ? 0 : 1, "", 0);
}

QLM_BENCHMARK(speech_cloud_reference_to_suggestion) {
  // From the moment the service sends a finished turn that names a reference to the suggestion's
  // publication, through the listener, the cloud session and the detector.
  const char* references[] = {"john chapter three verse sixteen",  "romans chapter eight verse twenty eight",
                              "psalm twenty three verse one",      "genesis chapter one verse one",
                              "isaiah fifty three verse five",     "matthew chapter five verse three",
                              "acts chapter two verse thirty eight"};
  constexpr int runs = sizeof references / sizeof *references;
  // Index of the reference the server should send; -1 asks for none. The measuring loop raises it
  // and the server's handler polls it.
  std::atomic<int> wanted = -1;
  std::atomic<Clock::rep> sent_at = 0;

  qlm_test::net::WebSocketTestServer server;
  server.route("/v3/ws", {.serve = [&](qlm_test::net::WebSocketPeer& peer) {
                 peer.send_text(R"({"type":"Begin"})");
                 int done = -1;
                 while (!peer.stopping()) {
                   // The short read paces the loop, notices a closed or failed connection, and
                   // takes in what the client streams, which is otherwise ignored.
                   const auto read = peer.read(1ms);
                   if (std::holds_alternative<qlm_net::server::Closed>(read) ||
                       std::holds_alternative<qlm_net::server::ReadFailed>(read)) {
                     return;
                   }
                   const int next = wanted.load();
                   // Sends an index once per connection. `done` belongs to this call, so a client
                   // that connects again is sent the current reference again.
                   if (next <= done) continue;
                   done = next;
                   // Index 2 becomes turn_order 3 with its words from 2000 to 2900, so successive
                   // turns do not overlap in time.
                   const std::string turn = fmt::format(
                       R"({{"type":"Turn","turn_order":{},"end_of_turn":true,"words":[{{"text":"{}","start":{},"end":{}}}]}})",
                       next + 1, references[next], 1000 * next, 1000 * next + 900);
                   // Stamped before the send, so none of the client's work can come ahead of it.
                   // The polling delay before this point is left out of the figure.
                   sent_at = Clock::now().time_since_epoch().count();
                   peer.send_text(turn);
                 }
               }});

  auto stamps = std::make_shared<Stamps>();
  auto backend = std::make_shared<qlm_listen::testing::FakeBackend>();
  backend->inputs = {{.id = "Room", .name = "Room", .channels = 1, .is_default = true}};
  const qlm_test::TempDir base;
  const auto shelf = qlm_search::BibleSet::load_dir(qlm_test::bundled_bibles());
  qlm_ffi::listen::Listen listen(stamps,
                                 {.install_base = base.path(), .backend = backend,
                                  .account = std::make_shared<Granting>(), .cloud_url = server.url("/v3/ws"),
                                  .local = std::make_shared<qlm_listen::testing::FakeConsumers>()},
                                 shelf);
  pb::SetListenRequest request;
  request.set_enabled(true);
  request.set_input_id("Room");
  (void)listen.set_listen(request);

  // The room's sound, 10 ms at a time, for as long as the measurement runs.
  std::atomic<bool> playing = true;
  std::thread room([&] {
    // 160 samples at 16,000 Hz last 10 ms, which matches the sleep. The sink is fetched anew on
    // each pass, and a pass that finds none plays nothing.
    const std::vector<float> block(160, 0.1F);
    while (playing) {
      if (const auto sink = backend->live_sink()) sink->frames(block, 1, 16000);
      std::this_thread::sleep_for(10ms);
    }
  });
  // References are sent only once the cloud engine is in use. If that does not happen in time, the
  // loop is skipped and all seven count as missed.
  const bool live = qlm_test::wait_for(
      [&] { return listen.get_listen_status().status().engine() == pb::ListenStatus::ENGINE_CLOUD; });

  qlm_bench::Timings timings;
  for (int k = 0; live && k < runs; ++k) {
    // Read before `wanted` changes; otherwise a quick suggestion could already be in this count
    // and the wait would see no rise.
    const int before = stamps->suggested;
    wanted = k;
    // The first timeout ends the measurement, and the references not yet asked for count as missed
    // too: after one suggestion for each of the first two, 7 - 2 = 5 is reported.
    if (!qlm_test::wait_for([&] { return stamps->suggested > before; })) break;
    timings.add(Clock::duration(stamps->at.load() - sent_at.load()));
  }
  // The flag has to be cleared before the join, or the thread would play on and the join would not
  // return.
  playing = false;
  room.join();
  qlm_bench::report("speech/finished turn to scripture suggestion through the loopback cloud", timings.median_ms(),
                    "ms", 150);
  qlm_bench::report("speech/references the cloud road missed", runs - stamps->suggested.load(), "", 0);
}

QLM_BENCHMARK(speech_building_the_listen_adapter) {
  // What opening a library adds for Listen: the model list and its installed check, the detector's
  // verse counts, the cloud over this computer's recogniser, and the listener on the sound server.
  const qlm_test::TempDir base;
  const auto shelf = qlm_search::BibleSet::load_dir(qlm_test::bundled_bibles());
  auto stamps = std::make_shared<Stamps>();
  // The optional lets the object be built inside the timed call and outlive it, so its destruction
  // at the reset is not measured.
  std::optional<qlm_ffi::listen::Listen> listen;
  const double took = qlm_bench::time_once_ms(
      [&] { listen.emplace(stamps, qlm_ffi::listen::ListenSetup{.install_base = base.path()}, shelf); });
  qlm_bench::report("speech/building Listen's adapter at library open", took, "ms", 5);
  listen.reset();
}

// From the operator's allow to the whole answer of an assistant's `next`, picture included: a real
// core drawing through the renderer, the door on loopback, the engine's allow.
#include <fmt/format.h>

#include <thread>

#include "benchmarks/budget.h"
#include "render/preview/metal_preview.h"
#include "tests/support/engine/assistant_calls.h"
#include "tests/support/engine/sample_library.h"

namespace {

using namespace std::chrono_literals;

constexpr int runs = 20;

// One `next`, allowed as soon as it is asked; answers the time from the allow to the last byte.
std::chrono::nanoseconds allowedNext(const qlm_test::TestCore& core, std::uint16_t port) {
  const qlm_test::AllowedCall call = qlm_test::allowed_assistant_call(core, port, "next");
  if (call.answer.find("\"mimeType\":\"image/png\"") == std::string::npos) {
    fmt::print("assistant/next came back without its picture: {}\n", call.answer.substr(0, 400));
    std::exit(1);
  }
  return call.after_allow;
}

}  // namespace

QLM_BENCHMARK(assistant_allow_to_answer) {
  qlm_test::TestCore core;
  (void)qlm::MetalPreview::registerWith(core.handle());
  core.call<pb::ConfigureOutputRequest>("kind: OUTPUT_KIND_AUDIENCE canvas_fit: CANVAS_FIT_CONTAIN");
  std::vector<std::string> verses;
  for (int verse = 1; verse <= 2 * runs + 2; ++verse) {
    verses.push_back(fmt::format("Verse {} of the hymn\nsung through to its end", verse));
  }
  const std::uint64_t song = qlm_test::add_song(core, qlm_test::sample_song("Hymn", verses));
  core.call<pb::SetLivePlaylistRequest>("playlist: {}",
                                        qlm_test::add_playlist(core, "Sunday", {qlm_test::song_item(song)}));
  core.call<pb::GoToRequest>();
  const std::uint16_t port = qlm_test::assistant_door_on(
      core, {pb::ASSISTANT_PERMISSION_READ_LIBRARY, pb::ASSISTANT_PERMISSION_RUN_SERVICE});
  // The renderer's first picture sets it up; an operator's first look at the wall has paid for that.
  (void)allowedNext(core, port);

  const auto measure = [&](std::string_view transition, std::string_view words, std::chrono::milliseconds settle) {
    core.call<pb::ConfigureOutputTransitionsRequest>(fmt::format("words {{ {} }}", transition));
    qlm_bench::Timings timings;
    for (int run = 0; run < runs; ++run) {
      timings.add(allowedNext(core, port));
      // Each `next` starts from a settled wall, as an operator's allow would.
      std::this_thread::sleep_for(settle);
    }
    qlm_bench::report(fmt::format("assistant/allow to the answer of next with its frame, {} (median)", words),
                      timings.median_ms(), "ms", 100);
    qlm_bench::report(fmt::format("assistant/allow to the answer of next with its frame, {} (p90)", words),
                      timings.percentile_ms(90), "ms", 100);
  };
  measure("kind: TRANSITION_KIND_NONE", "no transition", 50ms);
  measure("kind: TRANSITION_KIND_DISSOLVE duration_ns: 1000000000", "1 s dissolve", 1100ms);
}

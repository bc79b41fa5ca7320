/*
 * Times three basic costs of the engine: a request that does almost nothing, an event on its way
 * from the bus to a subscriber, and the opening of a stocked library.
 */
#include <semaphore>

#include "benchmarks/budget.h"
#include "core/qlm-base/files.h"
#include "core/qlm-ffi/events/event_bus.h"
#include "tests/support/engine/large_library.h"
#include "tests/support/engine/sample_library.h"

using qlm_test::TestCore;

QLM_BENCHMARK(trivial_request) {
  const TestCore core;
  const pb::Request request = pb::envelope(pb::GetVersionRequest());
  const auto timings = qlm_bench::time_runs(20'000, [&] { benchmark::DoNotOptimize(core.send(request)); });
  qlm_bench::report("engine/round trip of a trivial request", timings.median_us(), "us", 10);
}

QLM_BENCHMARK(event_delivery) {
  // Declared before the bus, so it outlives the subscription that points to it. Each run publishes
  // once and blocks until the callback releases, so the count never passes one.
  std::binary_semaphore heard(0);
  qlm_ffi::EventBus bus;
  bus.subscribe([](void* signal, QlmBuf) { static_cast<std::binary_semaphore*>(signal)->release(); }, &heard);
  const auto event = qlm_test::message<pb::Event>("timer_tick { timer: 1 }");
  const auto timings = qlm_bench::time_runs(2'000, [&] {
    bus.publish_event(event);
    heard.acquire();
  });
  qlm_bench::report("engine/publish to callback", timings.median_us(), "us", 200);
}

QLM_BENCHMARK(open_library) {
  TestCore core;
  qlm_test::add_many_songs(core, 5'000);
  qlm_bench::Timings timings;
  for (int run = 0; run < 9; ++run) {
    // Closing stays outside the timed span; the first round also closes the core that has just
    // been stocked.
    core.close();
    const auto start = std::chrono::steady_clock::now();
    core.open();
    timings.add(std::chrono::steady_clock::now() - start);
  }
  qlm_bench::report("engine/open a library of 5,000 songs", timings.median_ms(), "ms", 100);
}

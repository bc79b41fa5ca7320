/*
 * Measures the program over a large library, first from outside and then from within. One
 * benchmark launches it as a process of its own, times it until the console takes the keyboard,
 * and reads its memory from /proc. The other runs the session in this process with a slide live,
 * and takes the main thread's load while nothing changes and then the time of a mode switch.
 */
#include <QRegularExpression>

#include "app/shell/application.h"
#include "benchmarks/budget.h"
#include "benchmarks/main_thread.h"
#include "models/live/live_model.h"
#include "platform/strings.h"
#include "tests/support/app/running_program.h"
#include "tests/support/app/session_options.h"
#include "tests/support/engine/large_library.h"
#include "tests/support/ui/driver.h"

namespace {

using namespace qlm;
using namespace qlm_test;
using namespace std::chrono_literals;
using qlm_bench::runFor;
using qlm_bench::threadTime;

// Long enough for the outputs, the launch rescan and the first previews to be done.
constexpr auto settlingTime = 3s;

// The proportional set size splits each shared page among the processes that map it, so common
// libraries are charged only in part. A line with 153600 kB gives 153600 / 1024 = 150 MiB. Without
// such a line the capture is empty and the result is 0.
double proportionalMib(qint64 pid) {
  const QString memory = qs(qlm_base::read_file(fmt::format("/proc/{}/smaps_rollup", pid)));
  return QRegularExpression(R"(Pss:\s+(\d+) kB)").match(memory).captured(1).toDouble() / 1024;
}

}  // namespace

QLM_BENCHMARK(start_up) {
  TestCore engine;
  stock_large_library(engine);
  qlm_bench::Timings starts;
  for (int run = 0; run < 5; ++run) {
    const auto start = std::chrono::steady_clock::now();
    RunningProgram program(engine);
    program.waitForWindow();
    if (!eventually([&] { return program.hasKeyboard(); }))
      throw std::runtime_error("the console has no keyboard");
    // Taken while the program still runs, so that ending it at the close of the pass is not
    // counted.
    starts.add(std::chrono::steady_clock::now() - start);
  }
  qlm_bench::report("shell/process start to a usable console", starts.median_ms(), "ms", 600);

  RunningProgram program(engine);
  program.waitForWindow();
  runFor(settlingTime);
  qlm_bench::report("shell/proportional memory, idle with one output", proportionalMib(program.pid()), "MiB",
                    200);
}

QLM_BENCHMARK(on_air) {
  TestCore engine;
  const SampleService sample = stock_large_library(engine);
  UiDriver ui;
  const AppSession session(sessionOptions(engine));
  Application& app = *session.application();
  ui.activate(session.window());
  LiveModel& live = *app.models.live;
  live.catalogue.openPlaylist(sample.playlist).value();
  live.selection.select({1});
  live.transport.goLive().value().value();
  runFor(settlingTime * qlm_bench::slowdown());

  constexpr auto span = 5s;
  const Seconds before = threadTime();
  qlm_bench::counted("shell/still slide on air", [&] { runFor(span); });
  // The busy share of the span: 0.1 s of thread time in 5 s gives 100 * 0.1 / 5 = 2, which is just
  // the budget.
  qlm_bench::report("shell/main thread with a still slide on air", 100 * (threadTime() - before) / span, "%",
                    2);

  const auto switches = qlm_bench::counted("shell/mode switch", [&] {
    return qlm_bench::time_runs(20, [&] {
      // Each run flips the mode it finds, so the runs alternate between both directions and the
      // median covers the two together.
      app.window().mode = toggled(app.window().mode());
      ui.settle();
    });
  });
  qlm_bench::report("shell/mode switch", switches.median_ms(), "ms", 50);
}

/*
 * Measures what an assistant's queries cost the console while it is on air: the time to build the
 * tree and the picture, then the main thread's share and the late output frames while a tree is
 * asked for repeatedly. The frame trace must be named in the environment before the outputs open,
 * and the console must have settled before the first figure is taken.
 */
#include <QPainter>

#include "app/assistant/bridge/query_responder.h"
#include "app/shell/application.h"
#include "benchmarks/budget.h"
#include "benchmarks/main_thread.h"
#include "models/live/live_model.h"
#include "tests/support/app/session_options.h"
#include "core/qlm-base/files.h"
#include "core/qlm-base/text/text.h"
#include "tests/support/engine/large_library.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/driver.h"

namespace {

using namespace qlm;
using namespace qlm_test;
using namespace std::chrono_literals;
using qlm_bench::runFor;
using qlm_bench::threadTime;

constexpr auto settlingTime = 3s;

// The frames each output's trace has reported so far, and how many of them came late.
struct FrameCount {
  std::size_t frames = 0;
  double late = 0;
};

// Counts from the start of the trace, so a caller subtracts two readings to get a span. Lines that
// do not begin with a digit, such as headings, are skipped.
FrameCount framesIn(const std::filesystem::path& trace) {
  // Counted from zero, so a row needs at least eleven fields to be used.
  constexpr std::size_t droppedColumn = 10;
  FrameCount count;
  const std::string text = qlm_base::read_file_if_present(trace).value_or("");
  for (const std::string_view line : qlm_base::split(text, "\n")) {
    if (line.empty() || !qlm_base::is_ascii_digit(line.front())) continue;
    const auto fields = qlm_base::split(line, ",");
    if (fields.size() <= droppedColumn) continue;
    ++count.frames;
    count.late += std::stod(std::string(fields[droppedColumn]));
  }
  return count;
}

// Counts each node and all its descendants: a node with two leaves gives 3.
int countNodes(const google::protobuf::RepeatedPtrField<pb::UiNode>& nodes) {
  int count = 0;
  for (const auto& node : nodes) count += 1 + countNodes(node.children());
  return count;
}

}  // namespace

// The console on air, at 1440 by 900, as an assistant sees it.
QLM_BENCHMARK(console_for_the_assistant) {
  TestCore engine;
  const SampleService sample = stock_large_library(engine);
  const TempDir folder;
  const auto trace = folder.path() / "trace.csv";
  qputenv("QLM_RENDER_TRACE", trace.c_str());
  UiDriver ui;
  // Read when the outputs open, after the console has come up.
  const AppSession session(sessionOptions(engine));
  Application& app = *session.application();
  ui.activate(session.window());
  session.window()->resize(1440, 900);
  LiveModel& live = *app.models.live;
  live.catalogue.openPlaylist(sample.playlist).value();
  live.selection.select({1});
  live.transport.goLive().value().value();
  runFor(settlingTime);

  auto& responder = *app.models.uiQueries;
  pb::UiTreeQuery everything;
  everything.set_windows(pb::UI_WINDOWS_ALL);
  // The count goes into the figure's name, so that the time can be read against the size of the
  // tree.
  const int nodes = countNodes(responder.walker().snapshot(everything).windows(0).children());
  const auto trees = qlm_bench::counted("assistant tree of the console, main thread, 30 trees", [&] {
    return qlm_bench::time_runs(30, [&] { benchmark::DoNotOptimize(responder.walker().snapshot(everything)); });
  });
  qlm_bench::report(fmt::format("assistant/tree of the console, {} nodes, main thread", nodes), trees.median_ms(), "ms", 8);

  const assistant::UiScreenshotter screenshotter(responder.walker());
  pb::UiImageQuery picture;
  picture.set_scale(1);
  // Declared outside the loop so that the last picture drawn can be encoded below.
  std::optional<assistant::UiPicture> drawn;
  const auto draws = qlm_bench::counted("assistant 1440 by 900 picture, main thread held, 20 pictures", [&] {
    // A failed drawing throws here, and the benchmark is reported as failed.
    return qlm_bench::time_runs(20, [&] { drawn = screenshotter.draw(picture).value(); });
  });
  qlm_bench::report("assistant/1440 by 900 picture, main thread held", draws.median_ms(), "ms", 15);
  const auto encodings = qlm_bench::time_runs(10, [&] { benchmark::DoNotOptimize(assistant::UiScreenshotter::encode(drawn->image)); });
  // Adds the two medians, as drawing and encoding were timed in separate loops.
  qlm_bench::report("assistant/1440 by 900 picture, drawn and encoded", draws.median_ms() + encodings.median_ms(), "ms",
                    150);

  // A wait asks for the tree of every window four times a second until what it waits for happens.
  constexpr auto span = 5s;
  runFor(300ms);
  const FrameCount framesBefore = framesIn(trace);
  const auto before = threadTime();
  const auto started = std::chrono::steady_clock::now();
  // Gives each query its own number. It ends one above the last one used, so the polls made are
  // query - 1.
  std::uint64_t query = 1;
  qlm_bench::begin_counting();
  while (std::chrono::steady_clock::now() - started < span) {
    pb::Event event;
    event.mutable_ui_query_requested()->set_query(query++);
    *event.mutable_ui_query_requested()->mutable_tree() = everything;
    responder.handle(event);
    // Keeps the event loop running between polls, so the outputs go on as usual; in 5 s this
    // allows about 20 polls.
    runFor(250ms);
  }
  // Processor time of the thread over the span: 0.1 s in 5 s is 0.02, reported as 2 %.
  const auto spent = std::chrono::duration<double>(threadTime() - before) / span;
  qlm_bench::end_counting("assistant main thread while a wait polls, on air");
  fmt::print("assistant/polls in those {} s: {}\n", span.count(), query - 1);
  qlm_bench::report("assistant/main thread while a wait polls, on air", 100 * spent, "%", 4);
  runFor(300ms);
  const FrameCount framesAfter = framesIn(trace);
  // Without frames the late count would be 0 and meet its budget with nothing measured.
  if (framesAfter.frames <= framesBefore.frames) throw std::runtime_error("no audience frames were traced");
  qlm_bench::report(fmt::format("assistant/late output frames while a wait polls, of {}",
                                framesAfter.frames - framesBefore.frames),
                    framesAfter.late - framesBefore.late, "frames", 0);
}

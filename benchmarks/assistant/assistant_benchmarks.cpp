#include <QPainter>

#include "app/assistant/bridge/query_responder.h"
#include "app/shell/application.h"
#include "benchmarks/budget.h"
#include "benchmarks/main_thread.h"
#include "models/live/live_model.h"
#include "tests/support/app/session_options.h"
#include "tests/support/engine/large_library.h"
#include "tests/support/ui/driver.h"

namespace {

using namespace qlm;
using namespace qlm_test;
using namespace std::chrono_literals;
using qlm_bench::runFor;
using qlm_bench::threadTime;

constexpr auto settlingTime = 3s;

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
  UiDriver ui;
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
  const int nodes = countNodes(responder.walker().snapshot(everything).windows(0).children());
  const auto trees = qlm_bench::time_runs(30, [&] { benchmark::DoNotOptimize(responder.walker().snapshot(everything)); });
  qlm_bench::report(fmt::format("assistant/tree of the console, {} nodes, main thread", nodes), trees.median_ms(), "ms", 8);

  const assistant::UiScreenshotter screenshotter(responder.walker());
  pb::UiImageQuery picture;
  picture.set_scale(1);
  std::optional<assistant::UiPicture> drawn;
  const auto draws = qlm_bench::time_runs(20, [&] { drawn = screenshotter.draw(picture).value(); });
  qlm_bench::report("assistant/1440 by 900 picture, main thread held", draws.median_ms(), "ms", 15);
  const auto encodings = qlm_bench::time_runs(10, [&] { benchmark::DoNotOptimize(assistant::UiScreenshotter::encode(drawn->image)); });
  qlm_bench::report("assistant/1440 by 900 picture, drawn and encoded", draws.median_ms() + encodings.median_ms(), "ms",
                    150);

  // A wait asks for the tree of every window four times a second until what it waits for happens.
  constexpr auto span = 5s;
  const auto before = threadTime();
  const auto started = std::chrono::steady_clock::now();
  std::uint64_t query = 1;
  while (std::chrono::steady_clock::now() - started < span) {
    pb::Event event;
    event.mutable_ui_query_requested()->set_query(query++);
    *event.mutable_ui_query_requested()->mutable_tree() = everything;
    responder.handle(event);
    runFor(250ms);
  }
  const auto spent = std::chrono::duration<double>(threadTime() - before) / span;
  qlm_bench::report("assistant/main thread while a wait polls, on air", 100 * spent, "%", 4);
}

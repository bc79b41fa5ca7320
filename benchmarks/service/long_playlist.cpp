/*
 * Runs the application over a library of 20,000 songs with a playlist of 500 live, and measures
 * the main thread's work for one advance and the time of one scroll frame. The library is filled
 * through a core that is then closed, and the session comes after that. The playlist is opened,
 * taken live and left to settle before anything is measured.
 */
#include <QTest>

#include "app/kit/lists/item_view.h"
#include "app/shell/application.h"
#include "benchmarks/budget.h"
#include "benchmarks/main_thread.h"
#include "models/live/live_model.h"
#include "tests/support/app/session_options.h"
#include "tests/support/engine/large_library.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/ui/driver.h"

namespace {

using namespace qlm;
using namespace qlm_test;
using qlm_bench::runFor;
using qlm_bench::threadTime;

// Leaves the core closed, for the application to open.
std::uint64_t stockLongPlaylist(TestCore& engine) {
  add_many_songs(engine, 20'000);
  std::vector<pb::PlaylistItem> items;
  // Takes the songs' ids to be 1 to 500, so the songs must be the first added to a new library.
  for (std::uint64_t song = 1; song <= 500; ++song) items.push_back(song_item(song));
  const std::uint64_t playlist = add_playlist(engine, "Hymn festival", items);
  engine.close();
  return playlist;
}

}  // namespace

QLM_BENCHMARK(long_playlist) {
  using namespace std::chrono_literals;
  TestCore engine;
  const std::uint64_t playlist = stockLongPlaylist(engine);
  UiDriver ui;
  const AppSession session(sessionOptions(engine));
  ui.activate(session.window());
  LiveModel& live = *session.application()->models.live;
  live.catalogue.openPlaylist(playlist).value();
  live.transport.goLive().value().value();
  runFor(3s * qlm_bench::slowdown());

  // Everything that the main thread does from the key until the console is at rest again.
  const auto atRest = 150ms * qlm_bench::slowdown();
  const auto advances = qlm_bench::counted("advances", [&] {
    qlm_bench::Timings timings;
    for (int advance = 0; advance < 60; ++advance) {
      const auto start = threadTime();
      // The key goes to the native window, so its way through the window's event handling is
      // counted as well. Since thread time is read on both sides, idle waiting in the 150 ms that
      // follow adds nothing.
      QTest::keyPress(session.window()->windowHandle(), Qt::Key_Right, Qt::AltModifier);
      runFor(atRest);
      timings.add(threadTime() - start);
    }
    return timings;
  });
  qlm_bench::report("service/main thread for one advance, 500 rows", advances.median_ms(), "ms", 8);

  auto& list = dynamic_cast<ui::ItemView&>(*ui.widget("service-list"));
  const auto frames = qlm_bench::counted("scroll frames", [&] {
    return qlm_bench::time_runs(200, [&] {
      // The position is read anew in each run, so the list moves on by 120 from where the last run
      // left it and does not just redraw the same rows.
      list.scrollTo(list.position()() + 120);
      list.repaint();
    });
  });
  qlm_bench::report("service/scroll frame, 500 rows, p95", frames.percentile_ms(95), "ms", 8);
}

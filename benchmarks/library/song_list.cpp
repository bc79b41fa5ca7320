#include <QWidget>

#include "app/kit/lists/item_view.h"
#include "app/library/dock/companion_dock_controller.h"
#include "app/library/library_pane_controller.h"
#include "benchmarks/budget.h"
#include "models/client/core.h"
#include "models/library/library_view_model.h"
#include "models/live/live_model.h"
#include "tests/support/engine/large_library.h"
#include "tests/support/ui/driver.h"

namespace {

using namespace qlm;
using namespace qlm_test;

QlmCore* stocked(TestCore& engine, std::uint64_t songs) {
  add_many_songs(engine, songs);
  return engine.handle();
}

// The dock on its songs deck, as tall as a laptop's screen.
struct SongsDock {
  explicit SongsDock(std::uint64_t songs) : core(stocked(engine, songs)) {
    library.start();
    dock.install(DockDeck::songs, pane);
    ui.show(dock.view(), {340, 800});
    list = static_cast<ui::ItemView*>(ui.widget("library-songs"));
  }

  void paint() const {
    flushWatches();
    list->repaint();
  }

  TestCore engine;
  Core core;
  LiveModel live{core};
  LibraryViewModel library{core};
  CompanionDockController dock{live};
  LibraryPaneController pane{library, dock};
  UiDriver ui;
  ui::ItemView* list = nullptr;
};

// Every step of typing a title, a line of the words, and a misspelling.
double slowKeystrokeMs(std::uint64_t songs) {
  SongsDock shown(songs);
  qlm_bench::Timings keystrokes;
  for (int round = 0; round < 5; ++round) {
    for (const QString text : {"song 123", "first line", "secnod"}) {
      for (qsizetype typed = 1; typed <= text.size(); ++typed) {
        const auto start = std::chrono::steady_clock::now();
        shown.dock.search.setQuery(text.left(typed));
        shown.paint();
        keystrokes.add(std::chrono::steady_clock::now() - start);
      }
    }
  }
  return keystrokes.percentile_ms(95);
}

}  // namespace

QLM_BENCHMARK(search_keystroke) {
  qlm_bench::report("library/search keystroke to rows, 5,000 songs, p95", slowKeystrokeMs(5'000), "ms", 16);
  qlm_bench::report("library/search keystroke to rows, 20,000 songs, p95", slowKeystrokeMs(20'000), "ms", 33);
}

QLM_BENCHMARK(song_list_scroll) {
  SongsDock shown(20'000);
  while (shown.library.hasMore()) shown.library.loadNextPage();
  shown.paint();
  constexpr int stride = 120;
  const auto frames = qlm_bench::time_runs(300, [&] {
    shown.list->scrollTo(shown.list->position()() + stride);
    shown.paint();
  });
  qlm_bench::report("library/scroll frame, 20,000 songs, p95", frames.percentile_ms(95), "ms", 8);
}

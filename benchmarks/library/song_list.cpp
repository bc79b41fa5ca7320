/*
 * Times the library's song list on screen, searched a letter at a time and scrolled. SongsDock
 * stocks an engine with generated songs and joins the models, the controllers and a shown window
 * over it. A measurement changes the query or the position and then calls paint(), so that each
 * figure runs through to painted rows.
 */
#include <fmt/ranges.h>

#include <QWidget>

#include "app/kit/lists/item_view.h"
#include "app/library/dock/companion_dock_controller.h"
#include "app/library/library_pane_controller.h"
#include "benchmarks/budget.h"
#include "models/client/core.h"
#include "models/library/library_view_model.h"
#include "models/live/live_model.h"
#include "tests/support/engine/large_library.h"
#include "tests/support/engine/lyricist.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/ui/driver.h"

namespace {

using namespace qlm;
using namespace qlm_test;

// One lyricist writes all the songs, so its state moves on from song to song. Each gets a title
// and six verses, whose lines are joined by newlines as sample_song takes them.
QlmCore* stocked(TestCore& engine, std::uint64_t songs) {
  Lyricist lyricist;
  add_many_songs(engine, songs, [&](std::uint64_t) {
    std::vector<std::string> verses(6);
    for (std::string& verse : verses) verse = fmt::to_string(fmt::join(lyricist.verse(), "\n"));
    return sample_song(lyricist.line(3), verses);
  });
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

  // Pending watches are flushed first, so that the list has its new rows; repaint() then paints
  // before it returns, where update() would only ask for it.
  void paint() const {
    flushWatches();
    list->repaint();
  }

  // Members are built in this order, and each rests on those above it: stocked() fills the engine
  // while `core` is being initialized, before any model is made.
  TestCore engine;
  Core core;
  LiveModel live{core};
  LibraryViewModel library{core};
  CompanionDockController dock{live};
  LibraryPaneController pane{library, dock};
  UiDriver ui;
  ui::ItemView* list = nullptr;
};

// Every step of typing the title and the first words of songs from all over the library.
void measureKeystrokes(std::uint64_t songs, double budgetMs) {
  SongsDock shown(songs);
  const std::vector<LibraryRow> all = shown.library.listOnce(songs);
  qlm_bench::Timings keystrokes;
  // Takes ten songs at even steps: with 5,000 rows the step is 500, so rows 0, 500 and on to
  // 4,500.
  for (std::size_t index = 0; index < all.size(); index += all.size() / 10) {
    for (const QString& text : {all[index].title, all[index].subtitle.left(12)}) {
      // A title "Grace" is searched as "G", "Gr", "Gra" and so on, as typing would do.
      for (qsizetype typed = 1; typed <= text.size(); ++typed) {
        // Under callgrind each keystroke is a profile of its own, named by the text, so that the slow
        // ones can be told apart and their instructions counted.
        const std::string part = fmt::format("keystroke {} of {}", text.left(typed).toStdString(), songs);
        const auto start = std::chrono::steady_clock::now();
        qlm_bench::counted(part.c_str(), [&] {
          shown.dock.search.setQuery(text.left(typed));
          shown.paint();
        });
        keystrokes.add(std::chrono::steady_clock::now() - start);
      }
    }
  }
  const std::string name = fmt::format("library/search keystroke to rows, {} songs", songs);
  qlm_bench::report(name + ", median", keystrokes.median_ms(), "ms", budgetMs);
  qlm_bench::report(name + ", p95", keystrokes.percentile_ms(95), "ms", budgetMs);
}

}  // namespace

QLM_BENCHMARK(search_keystroke) {
  measureKeystrokes(5'000, 16);
  measureKeystrokes(20'000, 33);
}

QLM_BENCHMARK(song_list_scroll) {
  SongsDock shown(20'000);
  while (shown.library.hasMore()) shown.library.loadNextPage();
  // With all pages loaded and one paint done, the timed frames hold neither paging nor the first
  // drawing.
  shown.paint();
  constexpr int stride = 120;
  const auto frames = qlm_bench::time_runs(300, [&] {
    // Moves on from wherever the list stands, so 300 frames ask for 36,000 in all and each brings
    // in new rows.
    shown.list->scrollTo(shown.list->position()() + stride);
    shown.paint();
  });
  qlm_bench::report("library/scroll frame, 20,000 songs, p95", frames.percentile_ms(95), "ms", 8);
}

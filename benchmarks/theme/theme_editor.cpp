// What the theme editor costs over the real engine with real pictures: a typed size to the repainted
// canvas, the strip after a gesture, a drag step on the main thread while the theme is on air, the
// opening of the editor, the themes list as songs are saved, and the memory of many openings.
#include <fmt/format.h>

#include <QCoreApplication>
#include <stdexcept>

#include "benchmarks/budget.h"
#include "models/client/core.h"
#include "models/outputs/preview_backend.h"
#include "models/theme/theme_editor_model.h"
#include "platform/work_queue.h"
#include "tests/support/engine/large_library.h"
#include "tests/support/engine/sample_library.h"

namespace {

using namespace qlm;
using Clock = std::chrono::steady_clock;

constexpr int canvasWidth = 1600;

// Turns the event loop until the condition holds, for a bounded time (longer under valgrind).
template <class Condition>
bool turnUntil(Condition condition, std::chrono::seconds limit = std::chrono::seconds(20)) {
  // The limit is stretched by the slowdown factor, so a slow run is not taken for one that hangs.
  const auto deadline = Clock::now() + limit * qlm_bench::slowdown();
  while (!condition()) {
    if (Clock::now() > deadline) return false;
    // Handles pending events for up to about 1 ms and returns at once if there are none. The loop
    // thus spins rather than sleeps, and notices the condition soon after it turns true.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  return true;
}

// The engine is declared before the core because the core is built from its handle. It is also
// destroyed after the core, so the handle stays valid for as long as the core exists.
struct Library {
  explicit Library(int songs = 0) {
    if (songs > 0) qlm_test::add_many_songs(engine, std::uint64_t(songs));
    theme = qlm_test::add_theme(engine, "Sunday");
    PreviewBackend::registerWith(core);
  }

  qlm_test::TestCore engine;
  std::uint64_t theme = 0;
  Core core{engine.handle()};
};

// Puts a playlist of that many songs, each in the theme, on air.
void goLive(Library& library, int songs) {
  // Each song is stored with the theme set and only then put in the list, since a playlist item
  // refers to a stored song. The playlist goes live before the go-to request, which acts on what
  // is live.
  std::vector<pb::PlaylistItem> items;
  for (int song = 0; song < songs; ++song) {
    pb::Song made = qlm_test::sample_song(fmt::format("Hymn {}", song), {"One\nTwo", "Three\nFour"});
    made.set_theme(library.theme);
    items.push_back(qlm_test::song_item(qlm_test::add_song(library.engine, made)));
  }
  pb::SetLivePlaylistRequest live;
  live.set_playlist(qlm_test::add_playlist(library.engine, "Sunday", items));
  library.core.call(pb::envelope(live));
  library.core.call(pb::envelope(pb::GoToRequest()));
}

}  // namespace

QLM_BENCHMARK(theme_typed_size_and_strip) {
  Library library;
  WorkQueue queue("qlm.theme-preview");
  ThemeEditorModel editor(library.core, &queue);
  editor.open(library.theme);
  editor.setPreviewWidth(canvasWidth);
  // Waits for the strip as well as the canvas, so that no first drawing is still under way when
  // the timed edits begin.
  if (!turnUntil([&] { return !editor.preview().isNull() && !editor.stripSlides().empty(); }))
    throw std::runtime_error("the canvas was not drawn");
  editor.selectTile(pb::TEXT_ROLE_LYRICS);
  NumberFieldModel& size = *editor.rolePanel().size;

  qlm_bench::Timings typed;
  // Thirty sizes from 40 to 69, each unlike the one before, so that every commit after the first
  // is a real change.
  for (int points = 40; points < 70; ++points) {
    const auto before = editor.preview().cacheKey();
    const auto start = Clock::now();
    size.type(QString::number(points));
    size.commitTyping();
    // A new cache key shows that the picture was replaced, and the rendering check keeps an early
    // picture from ending the wait while a later one is still being drawn.
    if (!turnUntil([&] { return editor.preview().cacheKey() != before && !editor.isRendering(); }))
      throw std::runtime_error("the canvas was not drawn again");
    typed.add(Clock::now() - start);
  }
  qlm_bench::report("theme/typed size to the repainted 1600-pixel canvas, median", typed.median_ms(), "ms", 100);
  qlm_bench::report("theme/typed size to the repainted 1600-pixel canvas, p95", typed.percentile_ms(95), "ms", 200);

  qlm_bench::Timings strips;
  for (int pass = 0; pass < 10; ++pass) {
    // The strip is followed by its count of landings, taken before the gesture, and not by
    // comparing pictures.
    const auto landed = editor.stripLandings();
    editor.beginDrag(pb::TEXT_ROLE_LYRICS, ThemeFrameHandle::move);
    // Right on even passes and left on odd ones, so the frame does not drift in one direction over
    // the ten passes.
    editor.dragBy(pass % 2 == 0 ? 0.05F : -0.05F, 0);
    // The clock starts after the drag step, so only the end of the gesture and the drawing that
    // follows it are measured.
    const auto start = Clock::now();
    editor.endDrag();
    if (!turnUntil([&] { return editor.stripLandings() > landed && !editor.isRendering(); }))
      throw std::runtime_error("the strip was not drawn again");
    strips.add(Clock::now() - start);
  }
  qlm_bench::report("theme/song strip done after a gesture, median", strips.median_ms(), "ms", 500);
  // Lets the queued work finish before the editor goes, which happens ahead of the queue because
  // it was declared later.
  queue.waitUntilIdle();
}

QLM_BENCHMARK(theme_drag_on_air) {
  Library library;
  goLive(library, 40);
  WorkQueue queue("qlm.theme-preview");
  ThemeEditorModel editor(library.core, &queue);
  editor.open(library.theme);
  editor.setPreviewWidth(canvasWidth);
  turnUntil([&] { return !editor.preview().isNull(); });

  // Room to move in, so that every step writes.
  editor.setFrame(pb::TEXT_ROLE_LYRICS, {0.1F, 0.1F, 0.5F, 0.5F}, {});
  qlm_bench::Timings steps;
  editor.beginDrag(pb::TEXT_ROLE_LYRICS, ThemeFrameHandle::move);
  for (int step = 1; step <= 60; ++step) {
    // Step 1 gives 0.01, step 19 gives 0.1 and step 20 falls back to 0.005. Successive steps thus
    // differ, and the values stay between 0.005 and 0.1.
    const float dx = float(step % 20) * 0.005F + 0.005F;
    const auto start = Clock::now();
    // A step that wrote nothing would be cheap and pull the median down, so it ends the benchmark
    // instead.
    if (!editor.dragBy(dx, 0)) throw std::runtime_error("a drag step was not written");
    steps.add(Clock::now() - start);
    // One step a frame, with the event loop turning between them.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 16);
  }
  editor.endDrag();
  qlm_bench::report("theme/main thread per drag step, theme on air in 40 items, median", steps.median_ms(), "ms", 4);
  qlm_bench::report("theme/main thread per drag step, theme on air in 40 items, p95", steps.percentile_ms(95), "ms", 8);
  queue.waitUntilIdle();
}

QLM_BENCHMARK(theme_editor_opening) {
  Library library;
  const std::uint64_t other = qlm_test::add_theme(library.engine, "Evening");
  WorkQueue queue("qlm.theme-preview");
  ThemeEditorModel editor(library.core, &queue);
  editor.setPreviewWidth(canvasWidth);
  qlm_bench::Timings opens;
  for (int run = 0; run < 10; ++run) {
    // Switching between two themes makes each opening load a theme other than the one already
    // open.
    const std::uint64_t theme = run % 2 == 0 ? library.theme : other;
    const auto start = Clock::now();
    editor.open(theme);
    if (!turnUntil([&] { return !editor.preview().isNull() && !editor.isRendering(); }))
      throw std::runtime_error("the canvas was not drawn");
    opens.add(Clock::now() - start);
  }
  qlm_bench::report("theme/editor opened to a painted canvas, median", opens.median_ms(), "ms", 300);
  queue.waitUntilIdle();
}

QLM_BENCHMARK(theme_list_as_songs_are_saved) {
  Library library(5'000);
  WorkQueue reads("qlm.themes-list");
  // No preview queue is given, only the one for reading the list, as no picture is waited for
  // here.
  ThemeEditorModel editor(library.core, nullptr, &reads);
  editor.open(library.theme);
  pb::Event saved;
  // The event is made by hand and passed straight to the list, so no song is saved and the cost of
  // saving stays out of the figures.
  saved.mutable_library_changed()->set_kind(pb::LibraryChanged::KIND_SONG);
  qlm_bench::Timings stalls;
  qlm_bench::Timings whole;
  for (int run = 0; run < 10; ++run) {
    const auto before = editor.list.themes().size();
    // Emptying the list gives the wait something to watch: with two themes, say, the size goes
    // from 2 to 0 and back to 2 once the reading lands.
    editor.list.themes = {};
    const auto start = Clock::now();
    editor.list.handle(saved);
    // Taken as soon as handle returns, so it is the time the main thread is held. `whole` runs
    // from the same start until the list is back, and so includes this part.
    stalls.add(Clock::now() - start);
    if (!turnUntil([&] { return editor.list.themes().size() == before; })) throw std::runtime_error("no list came");
    whole.add(Clock::now() - start);
  }
  qlm_bench::report("theme/main thread as a song's save reloads the themes list, 5,000 songs", stalls.median_ms(), "ms", 2);
  // Printed without a budget, since this time is spent off the main thread.
  fmt::print("theme/the themes list's reading with its users, off the main thread: {:.1f} ms\n", whole.median_ms());
  reads.waitUntilIdle();
}

QLM_BENCHMARK(theme_editor_memory) {
  Library library;
  const std::uint64_t other = qlm_test::add_theme(library.engine, "Evening");
  WorkQueue queue("qlm.theme-preview");
  ThemeEditorModel editor(library.core, &queue);
  editor.setPreviewWidth(800);
  // Opens the two themes in turn and ends on the library's own, where the edits are made. Nudges
  // of 1 and -1 cancel out over the even counts used below.
  const auto openAndEdit = [&](int openings, int edits) {
    for (int run = 0; run < openings; ++run) editor.open(run % 2 == 0 ? library.theme : other);
    editor.open(library.theme);
    editor.selectRole(pb::TEXT_ROLE_LYRICS);
    for (int edit = 0; edit < edits; ++edit) editor.nudge(edit % 2 == 0 ? 1 : -1, 0, false);
    editor.endNudgeRun();
    // The queue is emptied first and the event loop turned after it, so that results posted by the
    // last renders are handled before memory is read.
    queue.waitUntilIdle();
    QCoreApplication::processEvents();
  };
  // A small first round lets one-time allocations and caches fill up before the baseline is read,
  // so the difference shows what repetition adds.
  openAndEdit(10, 10);
  const double before = qlm_bench::resident_mib();
  openAndEdit(200, 500);
  const double after = qlm_bench::resident_mib();
  qlm_bench::report("theme/memory after 200 openings and 500 edits", after - before, "MiB", 8);
}

// What the show editor's model costs over the real engine, on a show of 200 slides: opening it, a
// keystroke in its words with the reads that follow, the layout pictures of one slide, and the memory
// that editors opened and closed leave behind.
#include <fmt/format.h>

#include <QCoreApplication>
#include <stdexcept>

#include "benchmarks/budget.h"
#include "models/client/core.h"
#include "models/show/editor/show_editor_model.h"
#include "platform/work_queue.h"
#include "render/preview/metal_preview.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/engine/sample_service.h"
#include "tests/support/media_fixtures.h"

namespace {

using namespace qlm;
using Clock = std::chrono::steady_clock;

constexpr int slideCount = 200;

// The slides count from 1, and the keystroke benchmark finds its place by the words "Slide 100",
// so a change of this text must be made there too.
std::vector<std::string> slides() {
  std::vector<std::string> words;
  for (int number = 1; number <= slideCount; ++number)
    words.push_back(fmt::format("Slide {}\nIts second line", number));
  return words;
}

// Members are built in the order of their declaration: the engine, then the id, which adds the
// show through it, then the core on the engine's handle. With the engine declared later, the other
// two would use it before it exists. Destruction runs the other way, so the core goes before its
// engine.
struct LongShow {
  LongShow() : id(qlm_test::add_show(engine, "Long", slides())), core(engine.handle()) {}

  qlm_test::TestCore engine;
  const std::uint64_t id;
  Core core;
};

// Turns the event loop until the condition holds, for a bounded time.
template <class Condition>
bool turnUntil(Condition condition, std::chrono::seconds limit = std::chrono::seconds(20)) {
  const auto deadline = Clock::now() + limit;
  // The condition is tested before the deadline, so one that already holds returns true with no
  // event handled. The call below returns as soon as no events are pending, or after about 5 ms,
  // so the loop polls and does not sleep.
  while (!condition()) {
    if (Clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

}  // namespace

QLM_BENCHMARK(show_editor_open_and_type) {
  LongShow show;
  // The editor lives only inside the run, so its destruction is part of the time reported for
  // opening.
  const auto opens = qlm_bench::time_runs(20, [&] {
    ShowEditorModel editor(show.core, show.id);
    if (!editor.open()) throw std::runtime_error("the show did not open");
  });
  qlm_bench::report("show/editor opening, 200 slides, median", opens.median_ms(), "ms", 30);

  ShowEditorModel editor(show.core, show.id);
  editor.open();
  const QString before = editor.wordsText();
  // The 9 is the length of "Slide 100", which puts the position just before that line's break, so
  // the typed words extend the line.
  const auto at = before.indexOf("Slide 100\n") + 9;
  QString typed;
  qlm_bench::Timings keys;
  qlm_bench::counted("show words keystroke with its reads", [&] {
    for (const QChar key : QString(" and what follows it")) {
      typed += key;
      // The whole text is built again from the untouched original for each key, because the model
      // is handed the full words and not the difference. This happens before the clock starts, so
      // only the model's work is timed.
      const QString text = before.left(at) + typed + before.mid(at);
      const auto start = Clock::now();
      if (!editor.words.setWordsText(text)) throw std::runtime_error("a keystroke was refused");
      keys.add(Clock::now() - start);
    }
  });
  if (!editor.wordsText().contains("Slide 100 and what follows it"))
    throw std::runtime_error("the words did not land");
  qlm_bench::report("show/words keystroke with its reads, 200 slides, median", keys.median_ms(), "ms", 6);
  qlm_bench::report("show/words keystroke with its reads, 200 slides, p95", keys.percentile_ms(95), "ms", 12);
}

QLM_BENCHMARK(show_layout_previews) {
  LongShow show;
  MetalPreview::registerWith(show.engine.handle());
  // A picture behind a slide makes more layouts fit it.
  const auto picture = qlm_test::add_media(
      show.engine, qlm_test::make_picture(show.engine.folder() / "wide.png", "teal", 640, 360));
  // Declared before the editor that holds its address, so that the editor is destroyed first and
  // never outlives the queue.
  WorkQueue queue("show-layout-previews");
  ShowEditorModel editor(show.core, show.id, &queue);
  editor.open();
  // Slides 0 to 11 get the picture, which are just the ones drawn below: 0 and 1 in the ten
  // passes, 2 to 11 in the quick changes.
  for (int slide = 0; slide < 12; ++slide) editor.blocks.insertBackground(slide, picture, false);
  const int tiles = int(editor.layouts.layoutChoices(0).size());

  qlm_bench::Timings onMain;
  qlm_bench::Timings whole;
  for (int pass = 0; pass < 10; ++pass) {
    // Slides 0 and 1 take turns. With the same slide each time, the pictures of the pass before
    // would meet the wait below at once, and nothing would be measured.
    const int slide = pass % 2;
    const auto start = Clock::now();
    editor.layouts.drawLayoutPreviews(slide);
    // Read as soon as the call returns, so it holds only what the main thread spent on asking. The
    // second reading has the same start and runs until the pictures have arrived.
    onMain.add(Clock::now() - start);
    if (!turnUntil(
            [&] { return editor.layoutPreviews->slide == slide && !editor.layoutPreviews->pngs.empty(); }))
      throw std::runtime_error("the pictures did not arrive");
    whole.add(Clock::now() - start);
  }
  qlm_bench::report(
      fmt::format("show/layout pictures of one slide, {} tiles of 380 × 214, off the main thread", tiles),
      whole.median_ms(), "ms", 150);
  qlm_bench::report("show/layout pictures of one slide, on the main thread", onMain.median_ms(), "ms", 1);

  // Ten quick changes of slide: only the last one's pictures are drawn to the end.
  const auto start = Clock::now();
  for (int slide = 2; slide < 12; ++slide) editor.layouts.drawLayoutPreviews(slide);
  if (!turnUntil([&] { return editor.layoutPreviews->slide == 11 && !editor.layoutPreviews->pngs.empty(); }))
    throw std::runtime_error("the last slide's pictures did not arrive");
  const double arrived = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  qlm_bench::report("show/layout pictures of the last of ten quick slide changes", arrived, "ms", 250);
  // Work for the overtaken slides may still be queued when the last pictures arrive, so the queue
  // is emptied before the editor and the show go away.
  queue.waitUntilIdle();
}

QLM_BENCHMARK(show_editor_memory) {
  LongShow show;
  const auto openAndClose = [&](int count) {
    for (int run = 0; run < count; ++run) {
      ShowEditorModel editor(show.core, show.id);
      if (!editor.open()) throw std::runtime_error("the show did not open");
      editor.stop();
    }
    // Handles what the closed editors left in the event queue, so that waiting events are not
    // counted as memory kept.
    QCoreApplication::processEvents();
  };
  // The first ten take the one-time allocations out of the comparison, and 990 more make the
  // thousand. A budget of 4 MiB over 990 editors allows about 4 KiB for each.
  openAndClose(10);
  const double afterTen = qlm_bench::resident_mib();
  openAndClose(990);
  const double afterThousand = qlm_bench::resident_mib();
  qlm_bench::report("show/memory after 1,000 editors opened and closed, beyond that after 10",
                    afterThousand - afterTen, "MiB", 4);
}

// What the show editor's stage and strip cost the main thread, over the real engine: a drag update,
// a press on a crowded slide, a typed key with its read-back, and a tap on a long strip.
#include <fmt/format.h>

#include <stdexcept>

#include "benchmarks/budget.h"
#include "benchmarks/main_thread.h"
#include "models/client/core.h"
#include "models/show/editor/show_editor_model.h"
#include "models/show/stage/stage_model.h"
#include "models/show/strip/strip_model.h"
#include "tests/support/engine/sample_library.h"

namespace {

using namespace qlm;

constexpr int slideCount = 200;
constexpr int boxesOnSlide = 30;
const QSizeF view{1600, 900};

std::vector<std::string> slides(int count) {
  std::vector<std::string> words;
  for (int number = 1; number <= count; ++number)
    words.push_back(fmt::format("Slide {}\nIts second line", number));
  return words;
}

// A show whose first slide holds its words and enough shapes to make thirty boxes.
struct CrowdedShow {
  explicit CrowdedShow(int count = slideCount)
      : id(qlm_test::add_show(engine, "Crowded", slides(count))), core(engine.handle()), editor(core, id) {
    for (int shape = 0; shape < boxesOnSlide - 2; ++shape) {
      engine.call<pb::ApplyEditRequest>(
          "document { show: {} } label: 'Insert shape' ops { insert_new_element { kind: "
          "STAGE_ELEMENT_KIND_SHAPE } }",
          id);
    }
    if (!editor.open()) throw std::runtime_error("the show did not open");
    editor.currentSlide = 0;
  }

  qlm_test::TestCore engine;
  const std::uint64_t id;
  Core core;
  ShowEditorModel editor;
};

}  // namespace

QLM_BENCHMARK(stage_drag_and_press) {
  CrowdedShow show;
  ShowStageModel& stage = show.editor.stage();
  stage.keep();
  if (stage.panel().rows.size() != boxesOnSlide)
    throw std::runtime_error("the slide has not its thirty boxes");

  // Presses on the topmost box, each with the panel rebuilt for a new selection.
  const ShowStageRect top = *stage.panel().rows.front().frame;
  const QPointF inside((top.x + top.width / 2) * view.width(), (top.y + top.height / 2) * view.height());
  const QPointF empty(0.99 * view.width(), 0.99 * view.height());
  qlm_bench::Timings presses;
  for (int run = 0; run < 60; ++run) {
    // Away first, so that each press selects anew and rebuilds the panel.
    stage.press(empty, view, false);
    stage.release();
    const auto start = std::chrono::steady_clock::now();
    stage.press(inside, view, false);
    presses.add(std::chrono::steady_clock::now() - start);
    stage.release();
  }
  if (stage.selection().size() != 1) throw std::runtime_error("the press selected nothing");
  qlm_bench::report("show/press on a box of a 30-box slide, with the panel, median", presses.median_ms(),
                    "ms", 3);

  stage.press(inside, view, false);
  qlm_bench::Timings drags;
  for (int step = 1; step <= 300; ++step) {
    const QPointF to = inside + QPointF((step % 60) * 3.0, (step % 40) * 2.0);
    const auto start = std::chrono::steady_clock::now();
    stage.dragged(to, view, false);
    drags.add(std::chrono::steady_clock::now() - start);
  }
  if (!stage.drag()) throw std::runtime_error("the drag drew nothing");
  stage.cancelDrag();
  qlm_bench::report("show/drag update with snapping, p95", drags.percentile_ms(95), "ms", 1);
}

// Every call of a key runs on the calling thread, so its processor time is the key's own work, and
// what the time from the key to its answer adds is waiting: for a lock, or for a processor while
// other programs hold them all.
QLM_BENCHMARK(stage_typing_keystroke) {
  CrowdedShow show;
  ShowStageModel& stage = show.editor.stage();
  if (!stage.insert(ShowStageInsertKind::text) || !stage.typing()) throw std::runtime_error("no box opened");
  QString typed;
  qlm_bench::Timings keys;
  qlm_bench::Timings work;
  qlm_bench::counted("show stage typing keystroke", [&] {
    for (const QChar key : QString("And the words that follow them").repeated(2)) {
      typed += key;
      const auto start = std::chrono::steady_clock::now();
      const auto startWork = qlm_bench::threadTime();
      stage.typeWords(typed);
      work.add(qlm_bench::threadTime() - startWork);
      keys.add(std::chrono::steady_clock::now() - start);
    }
  });
  if (stage.session().written != typed) throw std::runtime_error("the keys did not reach the show");
  qlm_bench::report("show/stage typing keystroke with its read-back, 200 slides, median", keys.median_ms(),
                    "ms", 5);
  qlm_bench::report("show/the same, the main thread's processor time, median", work.median_ms(), "ms", 5);
}

QLM_BENCHMARK(strip_tap) {
  CrowdedShow show(500);
  ShowStripModel& strip = show.editor.strip();
  strip.start();
  int place = 0;
  const auto taps = qlm_bench::time_runs(200, [&] {
    place = (place + 37) % 500;
    strip.tap(place, false, place % 3 == 0);
  });
  if (strip.selected().empty()) throw std::runtime_error("the taps picked nothing");
  qlm_bench::report("show/strip tap among 500 slides, median", taps.median_ms(), "ms", 2);
}

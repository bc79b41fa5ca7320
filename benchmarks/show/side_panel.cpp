// What the show editor's side panel costs the main thread: a click on a box of a crowded slide to its
// element panel, drawn.
#include <fmt/format.h>

#include <QWidget>
#include <stdexcept>

#include "app/kit/kit.h"
#include "app/show/panels/side_panel.h"
#include "benchmarks/budget.h"
#include "models/client/core.h"
#include "models/show/editor/show_editor_model.h"
#include "models/show/stage/stage_model.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/ui/driver.h"

namespace {

using namespace qlm;

constexpr int boxesOnSlide = 30;
// The stage size passed with each press. No stage widget is shown here: the model is pressed
// directly, and only the side panel is on screen.
const QSizeF view{1600, 900};

}  // namespace

QLM_BENCHMARK(side_panel_box_to_element_panel) {
  qlm_test::TestCore engine;
  std::vector<std::string> words;
  for (int number = 1; number <= 40; ++number) words.push_back(fmt::format("Slide {}\nIts second line", number));
  const std::uint64_t id = qlm_test::add_show(engine, "Crowded", words);
  // Two fewer than the wanted count, because the slide already has rows of its own. The check
  // below stops the run if the total is not thirty.
  for (int shape = 0; shape < boxesOnSlide - 2; ++shape) {
    engine.call<pb::ApplyEditRequest>(
        "document { show: {} } label: 'Insert shape' ops { insert_new_element { kind: STAGE_ELEMENT_KIND_SHAPE } }", id);
  }
  Core core(engine.handle());
  ShowEditorModel editor(core, id);
  if (!editor.open()) throw std::runtime_error("the show did not open");
  editor.currentSlide = 0;
  ShowStageModel& stage = editor.stage();
  stage.keep();
  if (stage.panel().rows.size() != boxesOnSlide) throw std::runtime_error("the slide has not its thirty boxes");

  qlm_test::UiDriver ui;
  QWidget* window = ui.show(showSidePanel(editor, nullptr), {264, 1000});
  // The frame is in fractions of the slide, so its centre is scaled to the view. With x 0.4 and
  // width 0.2 the centre is 0.5, which is 800 of 1600.
  const ShowStageRect top = *stage.panel().rows.front().frame;
  const QPointF inside((top.x + top.width / 2) * view.width(), (top.y + top.height / 2) * view.height());
  // At (1584, 891), close to the lower right corner, where no box may lie. If one did, the panel
  // would not go back to the slide, and the check in the loop would throw.
  const QPointF empty(0.99 * view.width(), 0.99 * view.height());
  qlm_bench::Timings clicks;
  // Counting is opened and paused straight away, so that it runs only between resume and pause in
  // the loop. All sixty clicks then add up to one count, without the presses on the empty place or
  // the checks.
  qlm_bench::begin_counting();
  qlm_bench::pause_counting();
  for (int run = 0; run < 60; ++run) {
    // Away first, so that each click turns the panel from the slide to the box.
    stage.press(empty, view, false);
    stage.release(false);
    ui.settle();
    if (!ui.exists("show-slide-sections")) throw std::runtime_error("the panel did not show the slide");
    const auto start = std::chrono::steady_clock::now();
    qlm_bench::resume_counting();
    stage.press(inside, view, false);
    // The press alone is not the whole click. Without the release, the model would still be in the
    // middle of a gesture when the next round presses elsewhere.
    stage.release(false);
    ui.settle();
    window->repaint();
    qlm_bench::pause_counting();
    clicks.add(std::chrono::steady_clock::now() - start);
    // Both the panel and its heading are checked, since an element panel could also be showing
    // something other than a shape. This comes after the clock has stopped.
    if (!ui.exists("show-element-panel") || ui.text("show-side-panel-heading") != "Shape")
      throw std::runtime_error("the click did not turn the panel to the box");
  }
  // The last round left the counting paused, so it is resumed here to be ended in a running state.
  qlm_bench::resume_counting();
  qlm_bench::end_counting("show click on a box to its element panel, 60 clicks");
  qlm_bench::report("show/click on a box to its element panel, p95", clicks.percentile_ms(95), "ms", 33);
  qlm_bench::report("show/click on a box to its element panel, median", clicks.median_ms(), "ms", 16);
}

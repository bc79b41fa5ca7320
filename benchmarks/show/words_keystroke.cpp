// A keystroke in the show editor's words, from the key to the words view painted again, on shows of
// 30 and 200 slides over the real engine.
#include <fmt/format.h>

#include <stdexcept>

#include "app/show/words/words_editor.h"
#include "app/show/words/words_text_view.h"
#include "benchmarks/budget.h"
#include "models/client/core.h"
#include "models/show/editor/show_editor_model.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/ui/driver.h"

namespace {

using namespace qlm;
using namespace qlm_test;

// Throws rather than reporting a time when the show does not open, the words never appear or the
// typed keys are missing from the model.
void measure(int slideCount, double budget) {
  TestCore engine;
  std::vector<std::string> words;
  for (int number = 1; number <= slideCount; ++number)
    words.push_back(fmt::format("Slide {}\nIts second line", number));
  const std::uint64_t id = add_show(engine, "Long", words);
  Core core(engine.handle());
  ShowEditorModel editor(core, id);
  if (!editor.open()) throw std::runtime_error("the show did not open");
  // Declared after the engine, core and editor, so it is destroyed before them, while the editor
  // its widget was built on still exists.
  UiDriver ui;
  ui.show(showWordsEditor(editor, nullptr), {900, 800});
  auto* view = dynamic_cast<ShowWordsTextView*>(ui.widget("show-editor-words"));
  if (!view || !ui.waitUntil([&] { return view->shownText() == editor.wordsText(); }))
    throw std::runtime_error("the words were not shown");
  // Offset 7, just after "Slide 1", so the keys extend the first line; the prefix check after the
  // loop depends on this.
  view->placeWordsCaret(int(QString("Slide 1").size()), true);

  qlm_bench::Timings keystrokes;
  const std::string part = fmt::format("show words keystroke to paint, {} slides", slideCount);
  qlm_bench::counted(part.c_str(), [&] {
    // Sixteen characters three times over give 48 timed keys.
    for (const QChar key : QString(" with more words").repeated(3)) {
      const auto start = std::chrono::steady_clock::now();
      ui.type(key).settle();
      // QWidget::repaint paints before it returns, where update would only queue a paint, so the
      // painting falls inside the timed span.
      view->viewport()->repaint();
      keystrokes.add(std::chrono::steady_clock::now() - start);
    }
  });
  if (!editor.wordsText().startsWith("Slide 1 with more words with more words"))
    throw std::runtime_error("the keys did not reach the show");
  qlm_bench::report(fmt::format("show/words keystroke to paint, {} slides", slideCount), keystrokes.median_ms(),
                    "ms", budget);
}

}  // namespace

QLM_BENCHMARK(show_words_keystroke) {
  // Each call builds its own engine and show, so the larger run inherits nothing from the smaller.
  measure(30, 16);
  measure(200, 33);
}

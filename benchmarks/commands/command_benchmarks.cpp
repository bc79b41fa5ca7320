/*
 * Times the whole application in this process, from a key press to what it changes on screen.
 * Console puts a slide of a stocked library on air and waits for it to settle. reportCuts then
 * presses the cut keys and polls a patch of the audience screen until it differs, first with the
 * outputs drawer closed and then with it open. The palette benchmark types its queries a letter at
 * a time and times each letter by itself.
 */
#include <QTest>

#include "app/shell/application.h"
#include "benchmarks/budget.h"
#include "models/live/live_model.h"
#include "tests/support/app/session_options.h"
#include "tests/support/engine/large_library.h"
#include "tests/support/outputs/audience_screen.h"
#include "tests/support/ui/driver.h"

namespace {

using namespace qlm;
using namespace qlm_test;

// The whole application in this process, with a hymn on air.
struct Console {
  Console() {
    constexpr int settlingMs = 3000;
    ui.activate(session.window());
    LiveModel& live = *session.application()->models.live;
    live.catalogue.openPlaylist(sample.playlist).value();
    live.selection.select({1});
    live.transport.goLive().value().value();
    QTest::qWait(settlingMs);
  }

  // The order of these members matters: the library is stocked through the engine before the
  // session is built on that engine's options, and the session is destroyed before both.
  TestCore engine;
  SampleService sample = stock_large_library(engine);
  UiDriver ui;
  AppSession session{sessionOptions(engine)};
};

// The screen is read between turns of the console's own event loop, so the figures err on the high side.
void reportCuts(const Console& console, const std::string& name) {
  constexpr QRect throughTheWords{900, 400, 120, 280};
  constexpr int cuts = 60;
  constexpr int pauseMs = 250;

  qlm_bench::Timings timings;
  for (int cut = 0; cut < cuts; ++cut) {
    const QImage before = audienceShot(throughTheWords);
    const auto start = std::chrono::steady_clock::now();
    // Cut 0 goes right, cut 1 left and so on, so sixty cuts swing between neighbouring slides
    // instead of walking through the playlist.
    QTest::keyPress(console.session.window()->windowHandle(), cut % 2 ? Qt::Key_Left : Qt::Key_Right,
                    Qt::AltModifier);
    while (audienceShot(throughTheWords) == before) {
      if (std::chrono::steady_clock::now() - start > patience)
        throw std::runtime_error("the output never changed");
      // This loop holds the thread, so the console's own events are handled only here.
      QCoreApplication::processEvents();
    }
    timings.add(std::chrono::steady_clock::now() - start);
    // The next `before` is shot right after this pause; a picture still changing then would end
    // that wait too early.
    QTest::qWait(pauseMs);
  }
  qlm_bench::report(name + ", median", timings.median_ms(), "ms", 20);
  qlm_bench::report(name + ", p95", timings.percentile_ms(95), "ms", 35);
}

}  // namespace

QLM_BENCHMARK(key_to_pixel) {
  Console console;
  reportCuts(console, "commands/key press to changed pixel");
  console.ui.press(Qt::CTRL | Qt::SHIFT | Qt::Key_O);
  if (!console.ui.waitFor("outputs-overlay")) throw std::runtime_error("the outputs drawer did not open");
  reportCuts(console, "commands/key press to changed pixel, drawer open");
}

QLM_BENCHMARK(palette_keystroke) {
  Console console;
  UiDriver& ui = console.ui;
  qlm_bench::Timings timings;
  for (const QString query : {"song 4321", "amazing grace", "amzing", "black", "jn 3:16-18", "psalm 119"}) {
    ui.press(Qt::CTRL | Qt::Key_K);
    for (const QChar letter : query) {
      const auto start = std::chrono::steady_clock::now();
      ui.type(letter);
      timings.add(std::chrono::steady_clock::now() - start);
    }
    ui.press(Qt::Key_Escape);
  }
  qlm_bench::report("commands/palette keystroke to painted rows, 5,000 songs", timings.median_ms(), "ms", 16);
}

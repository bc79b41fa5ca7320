/*
 * Times a key press from the simulated event to the first grab of the last screen that differs
 * from the one before it. A test engine writes a song and a playlist and is closed before the
 * application session opens with options made from it. Once the playlist is live, the same series
 * of presses is timed with the outputs overlay shut and then with it open.
 */
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QThread>

#include "app/shell/application.h"
#include "benchmarks/budget.h"
#include "models/live/live_model.h"
#include "models/outputs/output_settings_model.h"
#include "tests/support/app/session_options.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/ui/driver.h"

namespace {

using namespace qlm;
using namespace qlm_test;

constexpr int presses = 60;

// One line of pixels through the words on the second screen.
QImage wallLine() {
  // The grab is one pixel high, at half the screen's height, which keeps each look cheap enough to
  // repeat in a tight loop.
  QScreen* wall = QGuiApplication::screens().back();
  return wall->grabWindow(0, 0, wall->size().height() / 2, wall->size().width(), 1).toImage();
}

qlm_bench::Timings timeCuts(QWidget* console) {
  qlm_bench::Timings timings;
  for (int press = 0; press < presses; ++press) {
    // Pauses of uneven length, so that the presses fall at every point of the screen's refresh.
    QTest::qWait(150 + press % 17);
    const QImage before = wallLine();
    // The clock starts after the reference grab, so that the grab's own cost is not counted.
    const auto pressed = std::chrono::steady_clock::now();
    // Even presses go right and odd ones left, so the series moves back and forth instead of
    // running off the end of the song.
    QTest::keyClick(console->windowHandle(), press % 2 ? Qt::Key_Left : Qt::Key_Right, Qt::AltModifier);
    // A press that changes nothing is not dropped: it is added as a sample of about 2,000 ms.
    const QDeadlineTimer patience(std::chrono::seconds(2));
    while (wallLine() == before && !patience.hasExpired()) QThread::usleep(500);
    timings.add(std::chrono::steady_clock::now() - pressed);
  }
  return timings;
}

void report(const std::string& name, const qlm_bench::Timings& timings) {
  qlm_bench::report(name + ", median", timings.median_ms(), "ms", 20);
  qlm_bench::report(name + ", p95", timings.percentile_ms(95), "ms", 35);
}

}  // namespace

QLM_BENCHMARK(key_to_pixel) {
  TestCore engine;
  const auto song = add_song(engine, sample_song("Cuts", {"Holy, holy, holy", "Early in the morning"}));
  const auto playlist = add_playlist(engine, "Sunday", {song_item(song)});
  engine.close();

  UiDriver ui;
  AppSession session(sessionOptions(engine));
  ui.activate(session.window());
  Application& app = *session.application();
  if (!ui.waitUntil([&] { return !app.models.outputSettings->rows->empty(); }))
    throw std::runtime_error("no output opened");
  app.models.live->catalogue.openPlaylist(playlist);
  app.models.live->transport.goLive();
  // Lets the picture settle after going live, so that the first press does not time that change.
  QTest::qWait(2000);

  report("outputs/key press to changed pixel", timeCuts(session.window()));
  app.window().overlays.present(ConsoleOverlay::outputs);
  report("outputs/the same with the drawer open", timeCuts(session.window()));
}

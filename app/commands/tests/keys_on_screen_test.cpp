// Keys pressed through the X server, judged by what the audience screen then shows.
#include <QKeyEvent>
#include <QScopeGuard>

#include "models/live/live_model.h"
#include "tests/support/app/app_test.h"
#include "tests/support/app/running_program.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/outputs/audience_screen.h"

namespace qlm_test {
namespace {

using namespace qlm;

// Each slide is one line, a multiple of this many letters long, so its width on screen tells it.
constexpr int lettersPerStep = 4;

class KeysOnScreen : public AppTest {
 protected:
  void SetUp() override {
    std::vector<std::string> verses;
    for (const int steps : {1, 2, 3}) verses.emplace_back(steps * lettersPerStep, 'H');
    const auto playlist =
        add_playlist(engine, "Sunday", {song_item(add_song(engine, sample_song("H", verses)))});
    launch();
    ASSERT_TRUE(live().catalogue.openPlaylist(playlist));
    ASSERT_TRUE(live().transport.goLive().value());
  }

  // Slides count from 1; 0 is a screen without words.
  bool shows(int slide) {
    return ui.waitUntil([&] { return audienceStrokes() == 2 * lettersPerStep * slide; });
  }

  bool showsAfter(const QString& keys, int slide) {
    runTool("xdotool", {"key", keys});
    return shows(slide);
  }

  struct Take {
    // Frames that were neither the picture before the press nor the one it ended on.
    int framesBetween = 0;
    std::chrono::milliseconds lasted{};
  };

  // Watches the line through the words from the press until it equals `after`.
  static Take watchTake(const QString& keys, const QImage& before, const QImage& after) {
    Take take;
    runTool("xdotool", {"key", keys});
    const auto pressed = std::chrono::steady_clock::now();
    const bool isDone = eventually([&] {
      const QImage line = wordsLine();
      take.framesBetween += line != before && line != after;
      return line == after;
    });
    take.lasted =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - pressed);
    EXPECT_TRUE(isDone) << keys.toStdString();
    return take;
  }

  static QImage wordsLine() { return audienceShot({0, 520, 1920, 1}); }
};

TEST_F(KeysOnScreen, TakesAndHoldsReachTheAudience) {
  ASSERT_TRUE(shows(1)) << audienceStrokes();
  const std::vector<std::pair<const char*, int>> steps{
      {"space", 2}, {"alt+Right", 3}, {"Left", 2}, {"1", 1}, {"shift+3", 3}, {"Prior", 2},
      {"b", 0},     {"b", 2},         {"F1", 0},   {"1", 1}, {"Escape", 0},  {"2", 2}};
  for (const auto& [keys, slide] : steps)
    ASSERT_TRUE(showsAfter(keys, slide)) << keys << " gave " << audienceStrokes();

  runTool("xdotool", {"key", "f", "space"});
  ASSERT_TRUE(ui.waitUntil([&] { return live().state.isFrozen(); }));
  EXPECT_TRUE(shows(2));
  EXPECT_TRUE(showsAfter("f", 3));
}

TEST_F(KeysOnScreen, ShiftTakesSlowlyAndAltCuts) {
  // Cuts give the two pictures at rest.
  ASSERT_TRUE(shows(1));
  ASSERT_TRUE(showsAfter("alt+Right", 2));
  const QImage second = wordsLine();
  ASSERT_TRUE(showsAfter("alt+Left", 1));
  const QImage first = wordsLine();

  EXPECT_EQ(watchTake("alt+Right", first, second).framesBetween, 0);
  EXPECT_EQ(watchTake("alt+Left", second, first).framesBetween, 0);
  // A slow take runs for a second, however late it starts; frames are drawn for when they will show, so
  // the last may come a frame or two early.
  const Take slow = watchTake("shift+Right", first, second);
  EXPECT_GT(slow.framesBetween, 0);
  EXPECT_GE(slow.lasted, std::chrono::milliseconds(900));
  EXPECT_GT(watchTake("Left", second, first).framesBetween, 0);
}

// Remembers the key that Qt made of the last press.
class PressWatcher final : public QObject {
 public:
  PressWatcher() { qApp->installEventFilter(this); }
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && receiver->isWindowType())
      key = static_cast<QKeyEvent*>(event)->key();
    return false;
  }
  int key = 0;
};

TEST_F(KeysOnScreen, DigitsGoBySlideWhereverTheLayoutPutsThem) {
  ASSERT_TRUE(shows(1));
  runTool("setxkbmap", {"fr"});
  const auto backToUs = qScopeGuard([] { runTool("setxkbmap", {"us"}); });
  const PressWatcher watcher;
  // On a French keyboard the key that is 3 elsewhere types a quotation mark unshifted.
  ASSERT_TRUE(showsAfter("quotedbl", 3)) << audienceStrokes();
  EXPECT_EQ(watcher.key, Qt::Key_QuoteDbl);
  EXPECT_TRUE(showsAfter("eacute", 2));
}

TEST_F(KeysOnScreen, WordsTypedRightAfterThePalettesKeyStayInThePalette) {
  runTool("xdotool", {"key", "--delay", "0", "ctrl+k", "b", "l", "a", "c", "k"});
  EXPECT_TRUE(ui.waitForText("command-palette-field", "black"));
  runTool("xdotool", {"key", "Escape"});
  EXPECT_TRUE(ui.waitForGone("command-palette-box"));
  EXPECT_TRUE(showsAfter("space", 2));
}

}  // namespace
}  // namespace qlm_test

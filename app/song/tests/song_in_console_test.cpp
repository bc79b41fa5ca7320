// Editing a song in the whole application, while it is on the audience's screen.
#include <QTextEdit>

#include "app/shell/selection/selection_follower.h"
#include "app/song/song_editor_presenter.h"
#include "models/live/live_model.h"
#include "models/outputs/output_controller.h"
#include "models/song/editor/song_editor_view_model.h"
#include "platform/strings.h"
#include "tests/support/app/app_test.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/outputs/audience_screen.h"

namespace qlm {
namespace {

using namespace qlm_test;

// Runs the whole application with a song of two sections, the first with two lines, opened on the
// prepare canvas while a playlist is open. The song and the playlist are in the engine before the
// launch.
class SongInConsole : public AppTest {
 protected:
  void SetUp() override {
    song = add_song(engine, sample_song("Abide with Me",
                                        {"Abide with me\nFast falls the eventid", "Swift to its close"}));
    const auto playlist = add_playlist(engine, "Evensong");
    launch();
    ASSERT_TRUE(live().catalogue.openPlaylist(playlist));
    app().panes.selection->openInPrepare({PlaylistMember::Kind::song, song});
    // This slide belongs to the second section, so once it is there the filmstrip is filled.
    ASSERT_TRUE(ui.waitFor("film-slide-2"));
  }

  // Puts the song in the open playlist and takes it live. A failed ASSERT leaves only this helper,
  // so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
  void addAndGoLive() {
    ui.click("editor-page-add");
    // The entry has to be in the playlist before the first place can be selected, and the changed
    // button shows that it is.
    ASSERT_TRUE(ui.waitForText("editor-page-add", "In Evensong"));
    live().selection.select({0});
    ASSERT_TRUE(live().transport.goLive().value());
    // The answer to going live may come before the model hears of it, so the test waits for the
    // state itself.
    ASSERT_TRUE(ui.waitUntil([&] { return live().state.onAir().has_value(); }));
  }

  // What is on air, leaving out the count of snapshots, which the engine may bump with nothing changed.
  std::string liveState() {
    auto state = app().core.ask<pb::GetLiveStateRequest>().value();
    state.clear_snapshot_seq();
    return state.DebugString();
  }
  // Works only while the song is open somewhere, since openModel gives null otherwise.
  SongEditorViewModel& editor() { return *app().models.songEditors->openModel(song); }

  std::uint64_t song = 0;
};

TEST_F(SongInConsole, ArrowsOnAChipLeaveTheLiveSlideAlone) {
  ASSERT_NO_FATAL_FAILURE(addAndGoLive());
  const std::string before = liveState();
  // With the keyboard on a chip, Right goes to the next chip and must not reach the live slide.
  ui.click("song-page-chip-0#1").press(Qt::Key_Right);
  EXPECT_TRUE(ui.hasKeyboard("song-page-chip-1#1"));
  EXPECT_EQ(liveState(), before);
  ui.press(Qt::Key_Escape);
  EXPECT_EQ(liveState(), before);
  // The same key after Escape does move the live slide, which shows that the earlier checks would
  // have noticed a change.
  ui.press(Qt::Key_Right);
  EXPECT_NE(liveState(), before);
}

TEST_F(SongInConsole, AMendedTypoReachesTheAudienceWithTheNextTake) {
  // The audience's screen has to be open before its picture can be measured.
  ASSERT_TRUE(ui.waitUntil([&] { return !app().models.outputs->openOutputs().empty(); }));
  ASSERT_NO_FATAL_FAILURE(addAndGoLive());
  // Two lines of words reach further out than the logo does.
  const auto wordsWidth = [] {
    const QImage shot = audienceShot().convertToFormat(QImage::Format_Grayscale8);
    int left = shot.width();
    for (int y = 0; y < shot.height(); ++y) {
      const auto* line = shot.constScanLine(y);
      // Each row is searched only up to the leftmost bright pixel found so far. If it has none
      // nearer, find_if returns the end of that range and left stays as it was.
      left = int(std::find_if(line, line + left, [](uchar grey) { return grey > 200; }) - line);
    }
    // Takes the words to be centred, with as much room on the right as on the left: a picture 1000
    // wide with its first bright pixel at 150 gives 700. A dark picture gives minus its width, so
    // the waits below go on.
    return shot.width() - 2 * left;
  };
  ASSERT_TRUE(ui.waitUntil([&] { return wordsWidth() > 700; }));
  const int before = wordsWidth();

  // The double click puts the caret in the first line of the section. Down and End take it behind
  // "eventid", where the "e" completes the word.
  ui.doubleClick("film-slide-1").press(Qt::Key_Down).press(Qt::Key_End).type("e");
  EXPECT_EQ(editor().song->sections(0).lines(1), "Fast falls the eventide");
  // The edit is in the song already, but the slide on air is drawn from it only with this take.
  // The longer line then makes the words wider.
  ASSERT_TRUE(app().core.ask<pb::GoToRequest>());
  EXPECT_TRUE(ui.waitUntil([&] { return wordsWidth() > before + 10; }));
  ui.screenshot("song-in-console");
}

TEST_F(SongInConsole, EachSlideHasItsOwnStageNote) {
  // Clicking another slide is what ends the typing, with no Return.
  ui.click("film-slide-2").fill("song-film-note", "Key change").click("film-slide-1");
  EXPECT_TRUE(ui.waitForText("song-film-note", ""));
  ui.click("film-slide-2");
  EXPECT_TRUE(ui.waitForText("song-film-note", "Key change"));
  // Undo in the note field works on the song's history, so it takes back the stored note although
  // the field was left in between.
  ui.click("song-film-note").press(Qt::CTRL | Qt::Key_Z);
  EXPECT_TRUE(ui.waitForText("song-film-note", ""));
  EXPECT_TRUE(editor().song->slide_notes().empty());
}

TEST_F(SongInConsole, TheWindowAndTheColumnStayInStep) {
  // Looked up while there is only one such widget. Once the second window is open, the identifier
  // fits both.
  const auto* columnWords = qobject_cast<QTextEdit*>(ui.widget("song-editor-words"));
  ui.click("editor-page-menu").click(labelled("Open in its own window"));
  // The window is open already, so this only returns it.
  QWidget& window = app().models.songEditors->open(song).window();
  // One of the console's panes has the same identifier.
  window.setObjectName("own-window");
  ui.activate(&window);
  const auto inWindow = [](const char* id) { return Target(id).inside("own-window"); };
  ui.click(inWindow("song-editor-words")).press(Qt::CTRL | Qt::Key_End).type(" ebbs").settle();
  EXPECT_FALSE(columnWords->hasFocus());
  EXPECT_TRUE(columnWords->toPlainText().endsWith("Swift to its close ebbs"));
  EXPECT_EQ(ui.text(inWindow("editor-page-add")), "Add to Evensong");
  ui.press(Qt::CTRL | Qt::Key_I);
  // The popover is in the song's own window and there is only one, so the column, which shares the
  // model, did not open its panel too.
  EXPECT_TRUE(ui.exists(inWindow("song-page-more-popover")));
  EXPECT_EQ(ui.count("song-page-more-popover"), 1);

  ui.press(Qt::Key_Escape).activate(session->window());
  // The undo is given in the console for words typed in the other window, which works because both
  // share one history.
  ui.press(Qt::CTRL | Qt::Key_Z).settle();
  EXPECT_FALSE(columnWords->toPlainText().endsWith("ebbs"));
  // The song's own window is still open here, so quitting has to cope with it.
  EXPECT_TRUE(quit());
}

}  // namespace
}  // namespace qlm

/*
 * Tests a session from launch to quit: a library that cannot be opened, edits written or refused
 * at quit, a model that fails to start, and the launch card. The quit tests edit through the core
 * and then read the result from the engine or from the window. Where a session cannot go on, its
 * window stays and shows a failure message in place of the console.
 */
#include "app/shell/launch/launch_window.h"
#include "core/qlm-base/file_faults.h"
#include "models/client/core_error.h"
#include "tests/support/app/app_test.h"
#include "tests/support/app/session_options.h"
#include "tests/support/engine/sample_library.h"

namespace qlm {
namespace {

class SessionTest : public qlm_test::AppTest {
 protected:
  // The words go inside single quotes in a text message, so a line with an apostrophe would break
  // the request.
  void rewrite(std::uint64_t song, const std::string& line) {
    const auto edited = app().core.ask(qlm_test::message<pb::ApplyEditRequest>(
        "document { song: {} } label: 'Type' ops { set_section_lines { lines: '{}' } }", song, line));
    ASSERT_TRUE(edited) << utf8(edited.error().message);
  }
};

TEST_F(SessionTest, ALibraryThatIsInUseGetsASentenceInsteadOfAConsole) {
  // The fixture's engine still has the library open, so this session finds it in use. It makes no
  // application but does have a window, which can still ask to quit.
  session = std::make_unique<AppSession>(sessionOptions(engine, [this] { ++quitRequests; }));
  ASSERT_EQ(session->application(), nullptr);
  ui.activate(session->window());
  EXPECT_TRUE(ui.text("failure-message").contains("already")) << utf8(ui.text("failure-message"));
  ui.screenshot("shell-failure");
  ui.press(Qt::CTRL | Qt::Key_Q);
  EXPECT_EQ(quitRequests, 1);
}

TEST_F(SessionTest, QuittingWritesUnsavedEdits) {
  const auto song = qlm_test::add_song(engine, "Hymn");
  launch();
  rewrite(song, "After");
  EXPECT_TRUE(quit());
  // Opened afresh after the quit, so the song is read from what was saved.
  engine.open();
  EXPECT_TRUE(engine.call<pb::GetSongRequest>("song: {}", song).song().DebugString().contains("After"));
}

TEST_F(SessionTest, EditsThatCannotBeWrittenAtQuitAreToldToTheOperator) {
  const auto song = qlm_test::add_song(engine, "Hymn");
  launch();
  // Fails writes under the songs folder and lets others through. It lives to the end of the test,
  // so it covers the saving in shutDown().
  const qlm_base::ScopedFileFault full([](qlm_base::FileStep step, const std::filesystem::path& path) {
    return step == qlm_base::FileStep::write && path.native().contains("/songs/") ? ENOSPC : 0;
  });
  rewrite(song, "After");
  ASSERT_FALSE(session->shutDown());
  ui.activate(session->window());
  EXPECT_TRUE(ui.text("failure-message").contains("No space left")) << utf8(ui.text("failure-message"));
  ui.screenshot("shell-unsaved");
}

// Keeps what the application logs, for as long as it lives.
class LogCapture {
 public:
  // Installing a handler returns the one before it, which the destructor puts back.
  LogCapture() { previous_ = qInstallMessageHandler(&LogCapture::keep); }
  ~LogCapture() { qInstallMessageHandler(previous_); }
  [[nodiscard]] static const QStringList& lines() { return kept(); }

 private:
  // Static because Qt takes a plain function as its handler, with no object to keep the lines in.
  // They last beyond one capture.
  static QStringList& kept() {
    static QStringList lines;
    return lines;
  }
  static void keep(QtMsgType, const QMessageLogContext&, const QString& message) { kept() << message; }
  QtMessageHandler previous_;
};

TEST_F(SessionTest, AModelThatCannotStartIsLoggedAndStillStoppedAtQuit) {
  // Its start() fails after launch, and its counter tells whether quitting still reached it.
  struct Deaf {
    void start() { throw CoreError(CoreError::Kind::io, "the event bus is gone"); }
    void stop() { stops += 1; }
    int stops = 0;
  };
  launch();
  // Declared outside the block because the application calls stop() on it at quit.
  Deaf deaf;
  {
    const LogCapture log;
    // The exception must not leave start(); it becomes a log line made of this text and the
    // error's own.
    app().start(&deaf, "the deaf model did not subscribe");
    EXPECT_TRUE(log.lines().contains("the deaf model did not subscribe: IO error: the event bus is gone"))
        << utf8(log.lines().join('\n'));
  }
  EXPECT_TRUE(quit());
  EXPECT_EQ(deaf.stops, 1);
}

TEST_F(SessionTest, TheLaunchCardLeavesOnceAndAtOnceWithoutMotion) {
  LaunchWindow card(BrandArtwork::fromBundle());
  card.present();
  EXPECT_EQ(card.grab().toImage().pixelColor(20, 100), BrandArtwork::fromBundle()->brandColor);
  // Zero seconds to wait, and the card is already hidden when the call returns.
  EXPECT_EQ(card.dismiss(), Seconds(0));
  EXPECT_FALSE(card.isVisible());
}

}  // namespace
}  // namespace qlm

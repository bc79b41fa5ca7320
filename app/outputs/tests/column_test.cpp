/*
 * Drives the output column through the whole app and checks the result on the audience screen as
 * well as in the column's own texts. A test prepares the engine's library first, then launches
 * with an output and in most cases goes live with a playlist before it touches the controls.
 * Changes reach the wall and the views some time after a click, so most checks wait for the
 * expected state; a direct read follows where a wait has already settled it. The media key test
 * also uses the session bus, and the unplugging test changes the monitor setup through xrandr.
 */
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QScopeGuard>

#include "models/outputs/column/output_column_controller.h"
#include "platform/strings.h"
#include "tests/support/app/outputs_app_test.h"

namespace qlm_test {
namespace {

using namespace qlm;
using OutputColumn = OutputsAppTest;

// Follows one service through freeze, blank and logo, with the wall at red and then blue.
TEST_F(OutputColumn, RunsAServiceOnTheRealScreen) {
  const auto playlist = addColours({"red", "blue"});
  launchWithOutput();
  goLive(playlist);
  ASSERT_TRUE(wallTurns(Qt::red));
  EXPECT_TRUE(ui.waitUntil([&] { return app().panes.outputColumn->mirrorIsLive(); }));
  EXPECT_TRUE(viewTurns("live-pane-picture", Qt::red));
  EXPECT_TRUE(viewTurns("output-column-tab-audience", Qt::red));

  ui.click("console-freeze");
  EXPECT_TRUE(ui.waitForText("live-pane-badge", "FROZEN"));
  // The step to blue is taken while the wall is frozen, so the wall must stay red. Once the freeze
  // is lifted blue appears without another step.
  ui.click("console-next");
  EXPECT_THAT(wallColour(), LooksLike(Qt::red));
  ui.screenshot("column-frozen");
  ui.click("console-freeze");
  ASSERT_TRUE(wallTurns(Qt::blue));
  // Blue is the second of two slides, so nothing is left to advance to.
  EXPECT_TRUE(ui.waitForText("advance-verb", "End"));
  EXPECT_EQ(ui.text("output-column-now-fact"), "last slide");

  ui.click("console-blank");
  EXPECT_TRUE(wallTurns(Qt::black));
  EXPECT_TRUE(ui.waitForText("wall-pill-state", "BLACK"));
  EXPECT_TRUE(ui.isSelected("console-blank"));
  // While the wall is blanked, the go live button turns into the release, and pressing it brings
  // blue back.
  EXPECT_EQ(ui.text("console-go-live"), "Release blank");
  ui.click("console-go-live");
  EXPECT_TRUE(wallTurns(Qt::blue));

  ui.click("console-logo");
  EXPECT_TRUE(ui.waitForText("live-pane-badge", "COVER"));
  // Checks just that blue is gone, whatever picture the cover shows.
  EXPECT_TRUE(ui.waitUntil([&] { return !is_near(wallColour(), Qt::blue); }));
}

// Whether any white crosses the middle of the audience screen, as words do.
bool showsWords() {
  QScreen* wall = QGuiApplication::screens().back();
  // One row of pixels at y 540, halfway down a screen 1080 high.
  const QImage line = wall->grabWindow(0, 0, 540, 1920, 1).toImage();
  for (int x = 0; x < line.width(); ++x) {
    // White has a grey value of 255 and pure red one of 87, so the red background does not count
    // as words.
    if (qGray(line.pixel(x, 0)) > 200) return true;
  }
  return false;
}

// The red picture lies on the background layer under a song, so both layers are on the wall at
// once and can be cleared one at a time.
TEST_F(OutputColumn, EachClearKeyTakesItsOwnLayerOff) {
  pb::PlaylistItem background =
      media_item(add_media(engine, make_picture(engine.folder() / "red.png", "red")));
  background.mutable_media()->set_layer(pb::LAYER_KIND_BACKGROUND);
  const auto song = add_song(engine, sample_song("Words", {"HHHH HHHH HHHH"}));
  const auto playlist = add_playlist(engine, "Sunday", {background, song_item(song)});
  launchWithOutput();
  goLive(playlist);
  ASSERT_TRUE(wallTurns(Qt::red));
  // The playlist opens on the background; the next step brings the words and must leave the red
  // beneath them.
  ui.press(Qt::Key_Space);
  ASSERT_TRUE(ui.waitUntil(showsWords));
  EXPECT_THAT(wallColour(), LooksLike(Qt::red));

  // F1 takes the words and leaves the red; F2 then takes the red, so black remains.
  ui.press(Qt::Key_F1);
  EXPECT_TRUE(ui.waitUntil(std::not_fn(showsWords)));
  EXPECT_THAT(wallColour(), LooksLike(Qt::red));
  ui.press(Qt::Key_F2);
  EXPECT_TRUE(wallTurns(Qt::black));
}

// The first press only arms the button, so Escape must bring back its plain label with the wall
// still live. Two presses in a row then end the playlist and cover the wall.
TEST_F(OutputColumn, GoingDarkTakesASecondPressAndEscapeDisarms) {
  const auto playlist = addColours({"red"});
  launchWithOutput();
  goLive(playlist);
  ASSERT_TRUE(wallTurns(Qt::red));

  ui.click("console-go-dark");
  EXPECT_EQ(ui.text("console-go-dark"), "Confirm: go dark");
  ui.screenshot("column-armed");
  ui.press(Qt::Key_Escape);
  EXPECT_EQ(ui.text("console-go-dark"), "Go dark");
  EXPECT_EQ(ui.text("wall-pill-state"), "LIVE");

  ui.click("console-go-dark").click("console-go-dark");
  EXPECT_TRUE(ui.waitForText("wall-pill-state", "COVER"));
  // An id of 0 means that no playlist is live any more.
  EXPECT_EQ(live().state.livePlaylistId(), 0);
  EXPECT_TRUE(ui.waitUntil([] { return !is_near(wallColour(), Qt::red); }));
}

QString mediaPlayerName() {
  const QStringList names = QDBusConnection::sessionBus().interface()->registeredServiceNames();
  // The process id in the name keeps other running instances out. If no name matches, value(0)
  // gives an empty string, which the video test reads as no player.
  return names.filter(qformat("MediaPlayer2.quillmere.instance{}", QCoreApplication::applicationPid()))
      .value(0);
}

// From a connection of its own, as the desktop would.
void pressMediaKey(const QString& method) {
  QDBusConnection::connectToBus(QDBusConnection::SessionBus, "desktop")
      .send(QDBusMessage::createMethodCall(mediaPlayerName(), "/org/mpris/MediaPlayer2",
                                           "org.mpris.MediaPlayer2.Player", method));
}

// The player should be on the bus only while the video is live: its name is empty before going
// live and again after the clear.
TEST_F(OutputColumn, TransportAndMediaKeysDriveTheVideo) {
  const auto video = make_video(engine.folder() / "long.mp4",
                                {.colours = std::vector<std::string>(40, "lime"), .frame_rate = "5"});
  const auto playlist = add_playlist(engine, "Film", {media_item(add_media(engine, video))});
  launchWithOutput();
  EXPECT_EQ(mediaPlayerName(), "");
  goLive(playlist);
  ASSERT_TRUE(ui.waitForText("output-column-transport-play", "Pause"));

  // Leaves the live mode and returns, then waits for the time to move on from what it read, to
  // show that the readout still runs.
  app().window().mode = WindowMode::prepare;
  ui.settle();
  app().window().mode = WindowMode::live;
  const QString onReturn = ui.text("output-column-now-value");
  EXPECT_TRUE(ui.waitUntil([&] { return ui.text("output-column-now-value") != onReturn; }));

  ASSERT_TRUE(ui.waitUntil([] { return !mediaPlayerName().isEmpty(); }));
  // Pausing comes before the seeks; on a running video the exact times below would slip by.
  pressMediaKey("PlayPause");
  ASSERT_TRUE(ui.waitForText("output-column-transport-play", "Play"));
  ui.click("output-column-transport-more").click("output-column-transport-last10");
  EXPECT_TRUE(ui.waitForText("output-column-now-value", "−0:10"));
  // Fifteen seconds back from 10 remaining leaves 25.
  ui.click("output-column-transport-back15");
  EXPECT_TRUE(ui.waitForText("output-column-now-value", "−0:25"));
  ui.screenshot("column-video");
  // On a film of 40 seconds, 0.49 of the track is 19.6, which leaves 20.4 and so reads as −0:20.
  ui.click(Target("output-column-transport-track").at(0.49, 0.5));
  EXPECT_TRUE(ui.waitForText("output-column-now-value", "−0:20"));

  // Compared with the value beforehand, so the test holds whichever way the sound is set at first.
  const bool hadSound = settings().rows->front().audio;
  ui.click("output-column-transport-sound");
  EXPECT_TRUE(ui.waitUntil([&] { return settings().rows->front().audio != hadSound; }));
  ui.click("output-column-transport-clear");
  EXPECT_TRUE(ui.waitForGone("output-column-transport"));
  EXPECT_TRUE(ui.waitUntil([] { return mediaPlayerName().isEmpty(); }));
}

TEST_F(OutputColumn, RunsTheCountdownOnAir) {
  // 300000 ms is five minutes, so the display starts with "4:" as soon as the countdown has run
  // for a moment.
  const auto timer = engine.call<pb::SetCountdownRequest>("name: 'Doors' length_ms: 300000").timer();
  const auto show = engine.call<pb::UpsertShowRequest>(
      "show { title: 'Soon' slides { elements { text { role: TEXT_ROLE_LYRICS "
      "content { dynamic { countdown { timer: {} } } } } } } "
      "}",
      timer);
  const auto playlist = add_playlist(engine, "Sunday", {show_item(show.show())});
  launchWithOutput();
  goLive(playlist);
  ASSERT_TRUE(ui.waitForText("output-column-now-name", "Doors"));
  const QString toggle = qformat("console-timer-start-{}", timer);
  ui.click("output-column-now-more");
  // Clicked only if it offers a start; on a timer already running the click would stop it.
  if (ui.text(toggle).contains("Start")) ui.click(toggle);
  ASSERT_TRUE(ui.waitUntil([&] { return ui.text("output-column-now-value").startsWith("4:"); }));
  // A minute on top of 4:xx gives 5:xx. The second click pauses the timer, which then asks for a
  // hand with "Resume".
  ui.click("output-column-now-add-minute").click(toggle);
  EXPECT_TRUE(ui.text("output-column-now-value").startsWith("5:"));

  ASSERT_TRUE(ui.waitForText("output-column-needs-hand-fix", "Resume"));
  ui.screenshot("column-countdown");
  ui.click("output-column-needs-hand-fix");
  EXPECT_TRUE(ui.waitForText(toggle, "❚❚ Pause"));
}

// The block sets how long the screen is gone: the monitor is taken away at its start and put back
// at its end.
TEST_F(OutputColumn, AnUnpluggedScreenAsksForAHandUntilItIsBack) {
  const auto playlist = add_playlist(engine, "Sunday", {song_item(add_song(engine, "Amazing Grace"))});
  launchWithOutput();
  goLive(playlist);
  {
    run_program({"xrandr", "--delmonitor", "R"});
    // Runs even when an assertion leaves the test early, so that later tests find the monitor
    // again.
    const auto plugBackIn =
        qScopeGuard([] { run_program({"xrandr", "--setmonitor", "R", "1920/500x1080/300+1920+0", "none"}); });
    ASSERT_TRUE(ui.waitFor(labelled("R unplugged")));
    ui.click("output-column-needs-hand-fix");
    EXPECT_TRUE(ui.waitForText("output-screen", "Shows on, R (unplugged)"));
    EXPECT_TRUE(ui.waitUntil([&] { return app().panes.outputColumn->mirrorIsLive(); }));
    ui.screenshot("column-unplugged");
  }
  // Has to stand after the block, since the monitor returns only when the guard goes out of scope.
  EXPECT_TRUE(ui.waitForGone("output-column-needs-hand-fix"));
}

TEST_F(OutputColumn, LocatesAMissingFile) {
  const auto playlist = addColours({"red"});
  const auto item = engine.call<pb::ListMediaRequest>().media(0);
  launchWithOutput();
  // The flag comes before the listener, so it is destroyed after it and the callback has somewhere
  // to write for as long as the listener lives.
  bool isMissed = false;
  const QObject listener;
  app().core.subscribeToEvents(&listener,
                               [&](const pb::Event& event) { isMissed |= event.has_media_relink_needed(); });
  // The new place is still inside the library's folder; a file outside it would be refused.
  const auto moved = engine.root() / "moved.png";
  std::filesystem::rename(engine.root() / item.ref().path_hint(), moved);
  // Waits until the engine has noticed the loss, so that going live meets an item known to be
  // missing.
  ASSERT_TRUE(ui.waitUntil([&] { return isMissed; }));
  goLive(playlist);
  ASSERT_TRUE(ui.waitForText("output-column-needs-hand-fix", "Locate…"));
  ui.screenshot("column-missing");
  ui.click("output-column-needs-hand-fix").chooseFile(fromPath(moved));
  EXPECT_TRUE(ui.waitForGone("output-column-needs-hand-fix"));
  EXPECT_TRUE(wallTurns(Qt::red));
}

// Runs a lobby playlist beside the main service and takes layers off through their chips while the
// lobby is the watched screen.
TEST_F(OutputColumn, ShowsWhatTheWatchedScreenLacksAndRunsTheLobby) {
  install_bibles(engine);
  const SampleService service = add_sample_service(engine);
  // The colour name lime is pure green, which is what Qt::green stands for, hence the checks for
  // green below.
  const auto notices = addColours({"lime", "blue"});
  launchWithOutput();
  settings().addOutput(pb::OUTPUT_KIND_STAGE);
  settings().addOutput(pb::OUTPUT_KIND_ANNOUNCEMENT);
  goLive(service.playlist);
  // The launch gives one output and the two calls add the others. The rows must be there before
  // back() can name the one whose slide layer is turned off.
  ASSERT_TRUE(ui.waitUntil([&] { return settings().rows->size() == 3; }));
  settings().setRouting(settings().rows->back().id, pb::LAYER_KIND_SLIDE, false);

  ui.click("output-column-lobby").click(qformat("lobby-playlist-{}", notices));
  EXPECT_TRUE(viewTurns("output-column-tab-lobby", Qt::green));
  live().transport.sendStageMessage("Wrap up", pb::STAGE_MESSAGE_HOLD_UNTIL_CLEARED);
  // Choosing the tab makes the lobby the watched screen, so the large picture has to turn green as
  // the tab did.
  ui.click("output-column-tab-lobby");
  EXPECT_TRUE(viewTurns("live-pane-picture", Qt::green));
  ASSERT_TRUE(ui.waitFor("layer-chip-message"));
  ui.screenshot("column-lobby");

  ui.click("layer-chip-message");
  EXPECT_TRUE(ui.waitUntil([&] { return !live().state.stageMessage(); }));
  ui.click("layer-chip-3");
  EXPECT_TRUE(ui.waitForGone("layer-chip-3"));
  // Stopping the lobby turns its tab black.
  ui.click("output-column-lobby").click("lobby-stop");
  EXPECT_TRUE(viewTurns("output-column-tab-lobby", Qt::black));
}

}  // namespace
}  // namespace qlm_test

// The real program on air while things go wrong around it: the disk fills, the library turns
// read-only, the playing file goes, a screen is pulled, the sound server dies, the process is killed.
// Each time the audience keeps its picture where it can, the operator is told, and what was saved
// stays saved.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <csignal>
#include <fstream>

#include "core/qlm-base/descriptor.h"
#include "core/qlm-base/scope_guard.h"
#include "platform/strings.h"
#include "tests/support/app/remote_driver.h"
#include "tests/support/app/sound_server.h"
#include "tests/support/engine/library_volume.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/engine/sample_service.h"
#include "tests/support/engine/song_files.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/outputs/room_recorder.h"

namespace qlm_test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr int screenWidth = 1920;

// The whole audience screen, read from the X server's root window: this process's own list of
// screens is out of date once a monitor has been pulled.
QImage audienceShot(const QRect& area = {0, 0, screenWidth, 1080}) {
  const WId root =
      runTool("xwininfo", {"-root", "-int"}).section("Window id: ", 1).section(' ', 0, 0).toULongLong();
  return QGuiApplication::primaryScreen()
      ->grabWindow(root, screenWidth + area.x(), area.y(), area.width(), area.height())
      .toImage();
}

// A slide of words is white strokes across the middle of the audience screen.
bool showsWords() {
  const QImage line = audienceShot({0, 520, screenWidth, 1});
  for (int x = 0; x < line.width(); ++x) {
    if (qGray(line.pixel(x, 0)) > 200) return true;
  }
  return false;
}

QColor audienceColour() { return audienceShot({960, 540, 1, 1}).pixelColor(0, 0); }

// The sample video's three seconds: dark, middle and light blue.
int videoSecond(const QColor& colour) {
  const std::array<int, 3> blues{0x6B, 0x8A, 0xA8};
  for (int second = 0; second < 3; ++second) {
    if (std::abs(colour.blue() - blues.at(second)) < 12 && colour.red() < 0x50) return second;
  }
  return -1;
}

// Whether the video is still running: each of its seconds comes round again.
bool keepsPlaying(std::chrono::milliseconds timeout = 15s) {
  std::set<int> seen;
  return eventually(
      [&] {
        if (const int second = videoSecond(audienceColour()); second >= 0) seen.insert(second);
        return seen.size() == 3;
      },
      timeout);
}

void quit(RunningProgram& program) {
  program.signal(SIGTERM);
  EXPECT_EQ(program.waitForExit(), 0) << qlm::utf8(program.log());
}

class Faults : public testing::Test {
 protected:
  Faults() {
    install_bibles(home);
    service = add_sample_service(home);
    // The sample's colours, with a tone, looping.
    film =
        add_media(home, make_video(home.folder() / "film.mp4",
                                   {.colours = {"0x1F4E6B", "0x2B6A8A", "0x3C88A8"}, .sound = steady_tone}));
    pb::PlaylistItem looping = media_item(film);
    looping.mutable_media()->set_end(pb::PlaylistItem::MediaItemRef::END_ACTION_LOOP);
    add_playlist(home, "Film", {looping});
    home.close();
  }
  ~Faults() override {
    runTool("xrandr", {"--delmonitor", "R"});
    runTool("xrandr", {"--setmonitor", "R", "1920/500x1080/300+1920+0", "none"});
  }

  // Opens Sunday and takes its first song, at "Holy, Holy, Holy".
  static void goLive(RemoteDriver& ui) {
    ui.press("ctrl+o").type("Sunday").press("Return");
    ui.click("console-playlist-item-1");
    ui.click("console-go-live");
  }

  // Writes a new song in the editor, and waits until its words are on disk.
  void writeSong(RemoteDriver& ui, const std::string& words) const {
    ui.click("mode-prepare").click("library-new").type("Doxology").press("Return");
    ASSERT_TRUE(eventually([&] { return is_song_on_disk(home, "Doxology"); }));
    ui.type(qlm::qs(words));
    ASSERT_TRUE(eventually([&] { return is_song_on_disk(home, words); }, 5s));
  }

  // Opens the playlist of one looping film and puts it on air.
  static void playFilm(RemoteDriver& ui) {
    ui.press("ctrl+o").type("Film").press("Return");
    ui.click("console-playlist-item-0");
    ui.click("console-go-live");
  }

  TestCore home;
  SampleService service;
  std::uint64_t film = 0;
};

// The disk fills and later has room again; or it fails and turns read-only until it is mended.
enum class DiskFault { fills, turnsReadOnly };

class DiskFaults : public Faults, public testing::WithParamInterface<DiskFault> {};

TEST_P(DiskFaults, TheServiceRunsOnTheOperatorIsToldAndSavedWordsStay) {
  if (!canMountVolumes())
    GTEST_SKIP() << "mounting a file system for the library needs root and loop devices";
  LibraryVolume volume(home, 32);
  {
    RunningProgram program(home);
    RemoteDriver ui(program);
    goLive(ui);
    ASSERT_TRUE(eventually(showsWords));
    writeSong(ui, "Praise God");

    if (GetParam() == DiskFault::fills) {
      volume.fill();
    } else {
      volume.failIntoReadOnly();
      ASSERT_TRUE(volume.isReadOnly());
    }
    ui.type(" from whom");
    const QString cause =
        GetParam() == DiskFault::fills ? "The disk is full." : "The library's disk has turned read-only.";
    EXPECT_TRUE(ui.waitForText("editor-save-banner-message", "Couldn't save the last change. " + cause))
        << qlm::utf8(ui.element("editor-save-banner-message").text);
    // The words on the audience's screen do not depend on the disk.
    EXPECT_TRUE(showsWords());
    ui.screenshot(GetParam() == DiskFault::fills ? "fault-disk-full" : "fault-read-only");

    if (GetParam() == DiskFault::fills) {
      volume.makeRoom();
      ui.click("editor-save-banner-retry");
      EXPECT_TRUE(eventually([&] { return is_song_on_disk(home, "Praise God from whom"); }));
      EXPECT_TRUE(ui.waitForGone("editor-save-banner"));
    }
    // Taking slides needs no disk either.
    const QImage before = audienceShot();
    ui.click("mode-live").press("space");
    EXPECT_TRUE(eventually([&] { return showsWords() && audienceShot() != before; }));

    if (GetParam() == DiskFault::fills) {
      quit(program);
    } else {
      // Words that cannot be written are not dropped in silence on the way out.
      program.signal(SIGTERM);
      EXPECT_TRUE(eventually([&] { return program.log().contains("could not be written"); }));
      EXPECT_EQ(program.waitForWindow().size(), QSize(640, 200));
      ui.screenshot("fault-read-only-quit");
      program.signal(SIGTERM);
      EXPECT_EQ(program.waitForExit(), 1);
    }
  }

  if (GetParam() == DiskFault::turnsReadOnly) volume.repair();
  RunningProgram program(home);
  RemoteDriver ui(program);
  EXPECT_TRUE(is_song_on_disk(home, GetParam() == DiskFault::fills ? "Praise God from whom" : "Praise God"));
  ui.press("ctrl+o").type("Sunday").press("Return");
  EXPECT_TRUE(ui.waitFor("console-playlist-item-1"));
  quit(program);
}

INSTANTIATE_TEST_SUITE_P(OnAir, DiskFaults, testing::Values(DiskFault::fills, DiskFault::turnsReadOnly),
                         [](const auto& info) {
                           return info.param == DiskFault::fills ? "TheDiskFills" : "TheLibraryTurnsReadOnly";
                         });

TEST_F(Faults, APlayingVideoWhoseFileIsDeletedPlaysOnAndAsksToBeRelinked) {
  RunningProgram program(home);
  RemoteDriver ui(program);
  playFilm(ui);
  ASSERT_TRUE(keepsPlaying()) << qlm::utf8(program.log());

  ASSERT_TRUE(fs::remove(home.root() / "media/film.mp4"));
  EXPECT_TRUE(keepsPlaying());
  EXPECT_TRUE(ui.waitForTextContaining("status-chip-media", "need relinking")) << qlm::utf8(program.log());
  ui.screenshot("fault-video-deleted");
  quit(program);
}

TEST_F(Faults, APulledScreenIsNamedAndGetsItsPictureBackWhenItReturns) {
  RunningProgram program(home);
  RemoteDriver ui(program);
  goLive(ui);
  ASSERT_TRUE(eventually(showsWords));

  runTool("xrandr", {"--delmonitor", "R"});
  EXPECT_TRUE(eventually([&] {
    return !ui.identifiers().filter(QRegularExpression("^status-chip-disconnected-")).isEmpty();
  })) << qlm::utf8(ui.identifiers().join(' '));
  // The console goes on without it.
  ui.press("space");
  EXPECT_TRUE(ui.waitForTextContaining("wall-pill-count", "2"));
  ui.screenshot("fault-screen-pulled");

  runTool("xrandr", {"--setmonitor", "R", "1920/500x1080/300+1920+0", "none"});
  EXPECT_TRUE(eventually(
      [&] { return ui.identifiers().filter(QRegularExpression("^status-chip-disconnected-")).isEmpty(); }));
  EXPECT_TRUE(eventually(showsWords)) << qlm::utf8(program.log());
  quit(program);
}

TEST_F(Faults, WhenTheSoundServerDiesTheFilmPlaysOnInSilenceAndSoundsAgainOnItsReturn) {
  auto sound = std::make_unique<SoundServer>(home.folder() / "pulse.socket");
  // The room is heard through the test's own server too.
  const QByteArray desktopServer = qgetenv("PULSE_SERVER");
  qputenv("PULSE_SERVER", sound->address().toUtf8());
  const qlm_base::ScopeGuard restore([&] { qputenv("PULSE_SERVER", desktopServer); });

  RunningProgram program(home, {"PULSE_SERVER=" + sound->address()});
  RemoteDriver ui(program);
  {
    const RoomRecorder room;
    playFilm(ui);
    ASSERT_TRUE(keepsPlaying()) << qlm::utf8(program.log());
    EXPECT_TRUE(eventually([&] { return room.isLoud(); })) << qlm::utf8(program.log());
    sound.reset();
  }
  EXPECT_TRUE(keepsPlaying()) << qlm::utf8(program.log());
  ui.screenshot("fault-sound-server-died");

  // When the sound server is back, so is the sound.
  sound = std::make_unique<SoundServer>(home.folder() / "pulse.socket");
  {
    const RoomRecorder room;
    EXPECT_TRUE(eventually([&] { return room.isLoud(); })) << qlm::utf8(program.log());
  }

  // The console answers as before.
  ui.press("Escape");
  EXPECT_TRUE(eventually([&] { return videoSecond(audienceColour()) < 0; }));
  quit(program);
}

TEST_F(Faults, AKilledProgramStartsAgainWithWhatItHadSaved) {
  {
    RunningProgram program(home);
    RemoteDriver ui(program);
    goLive(ui);
    ASSERT_TRUE(eventually(showsWords));
    writeSong(ui, "Praise God from whom");
    program.signal(SIGKILL);
    EXPECT_FALSE(program.waitForExit());
  }
  RunningProgram program(home);
  RemoteDriver ui(program);
  EXPECT_GT(program.waitForWindow().width(), 1800) << qlm::utf8(program.log());
  EXPECT_TRUE(is_song_on_disk(home, "Praise God from whom"));
  goLive(ui);
  EXPECT_TRUE(eventually(showsWords)) << qlm::utf8(program.log());
  quit(program);
}

}  // namespace
}  // namespace qlm_test

// A first service in the real program, run as a newcomer would run it: two hymns pasted in, a
// reading, a picture and a looping video, a playlist and a stage screen; then on air to the end by
// keyboard, a typo mended while its slide is up, a countdown, a stage message and dark; and after a
// restart everything is still there.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/strings.h"
#include "tests/support/app/remote_driver.h"
#include "tests/support/colour_match.h"
#include "tests/support/engine/song_files.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/screenshots.h"

namespace qlm_test {
namespace {

// As it is copied from a hymnal site: chords over the words, the first verse written out again at
// the end, and a typo in the last line.
const QString amazingGrace =
    "Verse 1\n"
    "G              C        G\n"
    "Amazing grace! How sweet the sound\n"
    "                    D\n"
    "That saved a wretch like me!\n"
    "I once was lost, but now am found;\n"
    "Was blind, but now I see.\n"
    "\n"
    "Verse 2\n"
    "'Twas grace that taught my heart to fear,\n"
    "And grace my fears relieved;\n"
    "How precious did that grace appear\n"
    "The hour I first beleived.\n"
    "\n"
    "Verse 1\n"
    "Amazing grace! How sweet the sound\n"
    "That saved a wretch like me!\n"
    "I once was lost, but now am found;\n"
    "Was blind, but now I see.\n";

const QString holyHolyHoly =
    "Verse 1\n"
    "Holy, holy, holy! Lord God Almighty!\n"
    "Early in the morning our song shall rise to Thee;\n"
    "\n"
    "Verse 2\n"
    "Holy, holy, holy! All the saints adore Thee,\n"
    "Casting down their golden crowns around the glassy sea;\n";

// The cover's ground is a dark violet.
bool showsCover(const QImage& picture) {
  const QColor ground = picture.pixelColor(200, 750);
  return ground.blue() > ground.red() + 15 && ground.value() < 90;
}

class FirstService : public testing::Test {
 protected:
  FirstService() {
    // The show editor is not part of this program yet, so the countdown slide is made beforehand.
    const auto timer = home.call<pb::SetCountdownRequest>("name: 'Doors' length_ms: 300000").timer();
    home.call<pb::UpsertShowRequest>(
        "show { title: 'Welcome' slides { elements { text { role: TEXT_ROLE_LYRICS "
        "content { dynamic { countdown { timer: {} } } } } } } }",
        timer);
    home.close();
    make_picture(picture, "orange", 1920, 1080);
    make_video(video, {.colours = {"red", "lime", "blue"}, .width = 640, .height = 360});
  }

  // Where the console is, the audience is not. Its screen is kept as NAME.png when it has a name.
  QImage audience(const QString& name = {}) const {
    const QImage picture = audienceScreen(console);
    if (!name.isEmpty()) keepScreenshot(picture, name);
    return picture;
  }

  // The audience screen once it has stopped changing, at the end of a transition.
  QImage settledAudience(const QString& name) {
    const QImage picture = running->settledAudience(console);
    keepScreenshot(picture, name);
    return picture;
  }

  // Presses Space on air and waits for the column to say that something else is up.
  QString advance(RemoteDriver& ui) {
    const QString before = ui.element("output-column-now").text;
    ui.press("space");
    EXPECT_TRUE(eventually([&] { return ui.element("output-column-now").text != before; }))
        << qlm::utf8(before);
    return ui.element("output-column-now").text;
  }

  void importMedia(RemoteDriver& ui, const std::filesystem::path& file) {
    const auto tiles = [&] { return ui.identifiers().filter(QRegularExpression("^media-tile-")).size(); };
    const auto had = tiles();
    ui.click("media-import-tile").chooseFile(qlm::fromPath(file));
    ASSERT_TRUE(eventually([&] { return tiles() > had; }));
  }

  QString mediaTile(RemoteDriver& ui, const QString& name) {
    for (const QString& id : ui.identifiers().filter(QRegularExpression("^media-tile-"))) {
      if (ui.element(id).text.contains(name)) return id;
    }
    throw std::runtime_error("no media tile for " + qlm::utf8(name));
  }

  TestCore home;
  RunningProgram* running = nullptr;
  QRect console;
  std::filesystem::path picture = home.folder() / "sunrise.png";
  std::filesystem::path video = home.folder() / "waves.mp4";
};

TEST_F(FirstService, RunsToTheEndAndSurvivesARestart) {
  {
    RunningProgram program(home);
    running = &program;
    console = program.waitForWindow();
    RemoteDriver ui(program);

    // Two hymns, pasted in as sheets.
    ui.click("mode-prepare").click("editor-empty-ask").paste(amazingGrace);
    ASSERT_TRUE(
        ui.waitForTextContaining("song-editor-lyrics-notice", "Verse 1 is written once and sung 2 times"));
    ui.fill("song-editor-title", "Amazing Grace").press("Return");
    ui.click("library-new").type("Holy, Holy, Holy").press("Return");
    ASSERT_TRUE(ui.waitForText("song-editor-title", "Holy, Holy, Holy"));
    ui.click("song-editor-words").paste(holyHolyHoly);
    ASSERT_TRUE(ui.waitForTextContaining("song-editor-lyrics-notice", "Made 2 sections and 2 slides."));
    ui.screenshot("first-service-editor");

    // A playlist with both of them, a reading, a picture and a video that loops.
    ui.click("service-list-band").click("playlist-new").type("Sunday Morning").press("Return");
    ui.click("editor-page-add");
    ui.click(Target("library-song-add", 0));
    ui.click("companion-dock-pill-scripture").fill("companion-dock-search", "jn 3:16-18");
    ASSERT_TRUE(ui.waitForText("scripture-add-button", "Add 3 verses"));
    ui.click("scripture-add-button");
    ui.click("companion-dock-pill-media");
    importMedia(ui, picture);
    importMedia(ui, video);
    for (const QString name : {"sunrise", "waves"}) {
      ui.rightClick(mediaTile(ui, name)).click("library-menu-add-to-playlist");
      ASSERT_TRUE(ui.waitFor(labelled(name).inside("service-list")));
    }
    ui.click(labelled("waves").inside("service-list")).click("media-editor-when-it-ends-0");
    ASSERT_TRUE(eventually([&] { return ui.element("media-editor-when-it-ends-0").isSelected; }));
    ui.click("companion-dock-pill-shows").click("shows-deck-add");
    const bool addedShow = ui.waitFor(labelled("Welcome").inside("service-list"));
    ui.screenshot("first-service-playlist");
    ASSERT_TRUE(addedShow);

    // A stage screen beside the audience.
    ui.press("ctrl+shift+o").click("outputs-add").click("outputs-add-stage");
    ASSERT_TRUE(ui.waitForTextContaining("outputs-health-summary", "of 3"));
    ui.click("outputs-close");

    // On air from the top, and on to the end by keyboard.
    ui.click("mode-live").click(labelled("Holy, Holy, Holy").inside("service-list")).click("console-go-live");
    ASSERT_TRUE(ui.waitForTextContaining("output-column-now", "Holy, Holy, Holy"));
    ASSERT_TRUE(eventually([&] { return showsWordsOnBlack(audience("first-service-words")); }));
    QStringList seen{ui.element("output-column-now").text};
    bool sawPicture = false, sawVideo = false, sawCountdown = false, mendedTypo = false;
    while (ui.element("advance-verb").text != "End" && seen.size() < 20) {
      const QString now = advance(ui);
      seen << now;
      if (now.startsWith("Amazing Grace, Verse 2") && !mendedTypo) {
        // The words on air keep the typo until the slide is taken again.
        QImage withTypo;
        ASSERT_TRUE(
            eventually([&] { return showsWordsOnBlack(withTypo = settledAudience("first-service-typo")); }));
        ui.click("mode-prepare").click(labelled("Amazing Grace").inside("service-list"));
        ASSERT_TRUE(ui.waitForText("song-editor-title", "Amazing Grace"));
        ui.click("song-editor-words").press("ctrl+End");
        for (int letter = 0; letter < 9; ++letter) ui.press("BackSpace");
        ui.type("believed.");
        ASSERT_TRUE(
            eventually([&] { return is_song_on_disk(home, "first believed."); }, std::chrono::seconds(5)));
        ASSERT_TRUE(settledAudience("first-service-after-edit") == withTypo);
        ui.click("mode-live").press("2");
        // The mended word has the letters of the typo, so only the last line looks different.
        const auto upper = [](const QImage& picture) { return picture.copy(0, 0, picture.width(), 710); };
        const auto lower = [](const QImage& picture) { return picture.copy(0, 710, picture.width(), 370); };
        QImage mended;
        ASSERT_TRUE(eventually([&] {
          mended = settledAudience("first-service-mended");
          return showsWordsOnBlack(mended) && lower(mended) != lower(withTypo);
        }));
        EXPECT_TRUE(upper(mended) == upper(withTypo));
        mendedTypo = true;
      } else if (now.startsWith("sunrise")) {
        sawPicture = eventually([&] { return is_near(audience().pixelColor(960, 540), QColor("orange")); });
      } else if (now.startsWith("waves")) {
        sawVideo = eventually([&] {
          const QColor middle = audience().pixelColor(960, 540);
          return is_near(middle, QColor("red"), 30) || is_near(middle, QColor("lime"), 30) ||
                 is_near(middle, QColor("blue"), 30);
        });
      } else if (now.startsWith("Doors")) {
        // A countdown for a length starts when its slide is taken, and the room sees it count.
        QImage first;
        sawCountdown =
            eventually([&] { return showsWordsOnBlack(first = audience("first-service-countdown")); }) &&
            eventually([&] { return audience() != first; });
      }
    }
    EXPECT_TRUE(mendedTypo) << qlm::utf8(seen.join("\n"));
    EXPECT_TRUE(sawPicture);
    EXPECT_TRUE(sawVideo);
    EXPECT_TRUE(sawCountdown);

    // A word to the platform, then dark.
    ui.press("ctrl+k").type("stage").press("Return").type("Two more times").press("Return");
    ASSERT_TRUE(ui.waitForTextContaining("stage-message-chip", "Two mo"));
    // On a busy machine the live engine may answer after the palette has stopped waiting: the
    // message still goes up, and the palette stays open to say so until it is closed. A press on
    // the console would only close it.
    ASSERT_TRUE(eventually(
        [&] { return !ui.find("command-palette-box") || ui.find("command-palette-stage-refusal"); }));
    if (const auto refusal = ui.find("command-palette-stage-refusal")) {
      EXPECT_TRUE(refusal->text.startsWith("Still working: ")) << qlm::utf8(refusal->text);
      ui.press("Escape");
    }
    ASSERT_TRUE(ui.waitForGone("command-palette-box"));
    // The second press must find the button armed by the first.
    ui.click("console-go-dark");
    ASSERT_TRUE(ui.waitForText("console-go-dark", "Confirm: go dark"));
    ui.click("console-go-dark");
    ASSERT_TRUE(ui.waitFor("console-go-live"));
    EXPECT_TRUE(eventually([&] { return showsCover(audience("first-service-dark")); }));

    program.press("ctrl+q");
    ASSERT_EQ(program.waitForExit(), 0) << qlm::utf8(program.log());
  }

  // The next morning.
  {
    RunningProgram program(home);
    console = program.waitForWindow();
    RemoteDriver ui(program);
    ui.press("ctrl+o").type("Sunday").press("Return");
    for (const QString name :
         {"Holy, Holy, Holy", "Amazing Grace", "John 3:16–18", "sunrise", "waves", "Welcome"}) {
      EXPECT_TRUE(ui.waitFor(labelled(name).inside("service-list"))) << qlm::utf8(name);
    }
    ui.click(labelled("Amazing Grace").inside("service-list")).click("console-go-live");
    ASSERT_TRUE(ui.waitForTextContaining("output-column-now", "Amazing Grace"));
    EXPECT_TRUE(eventually([&] { return showsWordsOnBlack(audience("first-service-again")); }));
    program.press("ctrl+q");
    ASSERT_EQ(program.waitForExit(), 0) << qlm::utf8(program.log());
  }

  home.open();
  const auto outputs = home.call<pb::ListOutputsRequest>().outputs();
  EXPECT_TRUE(std::ranges::any_of(
      outputs, [](const pb::Output& output) { return output.kind() == pb::OUTPUT_KIND_STAGE; }));
  EXPECT_TRUE(is_song_on_disk(home, "The hour I first believed."));
  EXPECT_FALSE(is_song_on_disk(home, "beleived"));
  const auto playlists = home.call<pb::ListPlaylistsRequest>().playlists();
  ASSERT_EQ(playlists.size(), 1);
  const auto playlist = home.call<pb::GetPlaylistRequest>("playlist: {}", playlists[0].playlist()).playlist();
  ASSERT_EQ(playlist.items_size(), 6);
  EXPECT_TRUE(std::ranges::any_of(playlist.items(), [](const pb::PlaylistItem& item) {
    return item.has_media() && item.media().end() == pb::PlaylistItem::MediaItemRef::END_ACTION_LOOP;
  }));
}

}  // namespace
}  // namespace qlm_test

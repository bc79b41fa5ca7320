// Writing a song in the real program.
#include <gmock/gmock.h>

#include <QGuiApplication>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <csignal>
#include <functional>

#include "platform/strings.h"
#include "tests/support/app/remote_driver.h"
#include "tests/support/app/running_program.h"
#include "tests/support/engine/song_files.h"

namespace qlm_test {
namespace {

using namespace std::chrono_literals;

TEST(SongEditing, WordsOutliveAKillThreeSecondsAfterTheLastKey) {
  constexpr QPoint editorModeTab{153, 24}, consoleModeTab{72, 24};
  TestCore home{TestCore::Start::closed};
  {
    RunningProgram program(home);
    program.waitForWindow();
    ASSERT_TRUE(eventually([&] { return program.hasKeyboard(); }));
    program.click(editorModeTab);
    ASSERT_TRUE(eventually([&] {
      const QImage shot = program.screenshot();
      return qGray(shot.pixel(editorModeTab)) > qGray(shot.pixel(consoleModeTab));
    }));
    program.type("Doxology");
    program.press("Return");
    ASSERT_TRUE(eventually([&] { return is_song_on_disk(home, "Doxology"); }));
    program.type("Praise God from whom");
    EXPECT_TRUE(eventually([&] { return is_song_on_disk(home, "Praise God from whom"); }, 3s));
    program.signal(SIGKILL);
    EXPECT_FALSE(program.waitForExit());
  }

  home.open();
  const auto listed = home.call<pb::ListSongsRequest>();
  ASSERT_EQ(listed.songs_size(), 1);
  const auto song = home.call<pb::GetSongRequest>("song: {}", listed.songs(0).song()).song();
  ASSERT_EQ(song.sections_size(), 1);
  EXPECT_THAT(song.sections(0).lines(), testing::ElementsAre("Praise God from whom"));
}

// Types in one xdotool run, with no pause between the keys, and expects the song's words to read
// `words` once they have landed.
void typeAtFullSpeed(RemoteDriver& ui, const QString& text, const QString& words) {
  QStringList keys{"key", "--delay", "0"};
  for (const QChar typed : text)
    keys << (typed == u'\n' ? "Return" : typed == u' ' ? "space" : QString(typed));
  runTool("xdotool", keys);
  EXPECT_TRUE(ui.waitForText("song-editor-words", words)) << qlm::utf8(ui.element("song-editor-words").text);
}

// The song has this title and one section, which holds these lines.
void expectOneSection(const pb::Song& song, std::string_view title, const std::vector<std::string>& lines) {
  EXPECT_EQ(song.title(), title);
  ASSERT_EQ(song.sections_size(), 1);
  EXPECT_THAT(song.sections(0).lines(), testing::ElementsAreArray(lines));
}

// Runs the program on an empty home and lets `write` make one song, whose last words are `last`; then
// quits and reads that song back from the disk.
pb::Song writtenSong(const std::function<void(RemoteDriver&)>& write, std::string_view last) {
  TestCore home{TestCore::Start::closed};
  {
    RunningProgram program(home);
    RemoteDriver ui(program);
    program.waitForWindow();
    write(ui);
    EXPECT_TRUE(eventually([&] { return is_song_on_disk(home, last); }, 5s));
    program.press("ctrl+q");
    EXPECT_EQ(program.waitForExit(), 0) << qlm::utf8(program.log());
  }
  home.open();
  const auto listed = home.call<pb::ListSongsRequest>();
  EXPECT_EQ(listed.songs_size(), 1);
  if (listed.songs_size() == 0) return {};
  return home.call<pb::GetSongRequest>("song: {}", listed.songs(0).song()).song();
}

// The keys after a title's Return come while the keyboard is on its way to the words, and on a new
// song while the page that holds them is still being built.
TEST(SongEditing, WordsTypedStraightAfterATitlesReturnAllLandInTheWords) {
  const auto song = writtenSong(
      [](RemoteDriver& ui) {
        ui.click("mode-prepare").click("editor-empty-ask");
        typeAtFullSpeed(ui, "Doxology\nPraise God from whom", "Praise God from whom");
        ui.click("song-editor-title").press("End");
        typeAtFullSpeed(ui, " Hymn\n\nAll creatures here below",
                        "Praise God from whom\nAll creatures here below");
      },
      "All creatures here below");
  expectOneSection(song, "Doxology Hymn", {"Praise God from whom", "All creatures here below"});
}

// A song made in the library comes with a bare heading, and the first words typed go under it.
TEST(SongEditing, WordsTypedStraightAfterANewSongInTheLibraryGoUnderItsHeading) {
  const auto song = writtenSong(
      [](RemoteDriver& ui) {
        ui.click("mode-prepare").click("library-new");
        typeAtFullSpeed(ui, "Abide\nAbide with me\nFast falls the eventide",
                        "Verse\nAbide with me\nFast falls the eventide");
      },
      "Fast falls the eventide");
  expectOneSection(song, "Abide", {"Abide with me", "Fast falls the eventide"});
  ASSERT_EQ(song.sections_size(), 1);
  EXPECT_TRUE(song.sections(0).label().has_verse()) << song.sections(0).DebugString();
}

bool showsValue(RemoteDriver& ui, const Target& control, const QString& value) {
  return eventually([&] {
    const auto found = ui.find(control);
    return found && found->value == value;
  });
}

// The first of three lines of words on the audience's screen: its width, which is wider than the logo
// that covers it at first, and whether any of it is wholly white yet, as words are only once they
// have faded in.
struct FirstLine {
  int width = 0;
  bool isWhollyIn = false;
  bool operator==(const FirstLine&) const = default;
};

FirstLine firstLine(const QImage& audience) {
  const QImage shown = audience.convertToFormat(QImage::Format_Grayscale8);
  int left = shown.width(), right = 0, brightest = 0;
  for (int y = 330; y < 440; ++y) {
    const uchar* line = shown.constScanLine(y);
    for (int x = 0; x < shown.width(); ++x) {
      if (line[x] > 150) left = std::min(left, x), right = std::max(right, x);
      brightest = std::max<int>(brightest, line[x]);
    }
  }
  return {.width = std::max(right - left, 0), .isWhollyIn = brightest >= 254};
}

// The width once a transition has ended and the words are wholly in.
int settledWidth(RunningProgram& program, const QRect& console) {
  FirstLine line;
  const bool isIn =
      eventually([&] { return (line = firstLine(program.settledAudience(console))).isWhollyIn; });
  return isIn ? line.width : 0;
}

int chipCount(RemoteDriver& ui) {
  return int(ui.identifiers().filter(QRegularExpression("^song-page-chip-\\d+#\\d+$")).size());
}

TEST(SongEditing, ANewUserPastesASheetDressesItAndTakesItLive) {
  const QString sheet =
      "G          C         G\nAmazing grace how sweet the sound\n    D\nThat saved a wretch like me\n\n"
      "Twas grace that taught my heart to fear\nAnd grace my fears relieved\n\n"
      "G          C         G\nAmazing grace how sweet the sound\n    D\nThat saved a wretch like me\n";
  TestCore home{TestCore::Start::closed};
  {
    RunningProgram program(home);
    RemoteDriver ui(program);
    const QRect console = program.waitForWindow();
    ui.click("mode-prepare").click("editor-empty-ask").paste(sheet);
    ASSERT_TRUE(ui.waitForTextContaining("song-editor-lyrics-notice", "Chord lines were left out."));
    ASSERT_TRUE(ui.waitFor("film-slide-3"));
    EXPECT_EQ(chipCount(ui), 3);

    ui.fill("song-editor-title", "Amazing Grace").press("Return");
    ui.click("song-page-prop-field-authors").type("John Newton").press("Return");
    EXPECT_TRUE(showsValue(ui, "song-page-prop-field-authors", "John Newton"));
    ui.click("song-page-prop-field-key").click("song-page-key-g");
    EXPECT_TRUE(showsValue(ui, "song-page-prop-field-key", "G"));
    ui.click("song-page-prop-tag-0").click("song-page-tags-add").type("hymn").press("Return").press("Escape");
    ASSERT_TRUE(ui.waitFor("song-page-prop-tag-1"));
    ui.click("film-slide-2").fill("song-film-note", "Softly").click("film-slide-1");

    // Sing the verse again, move the copy to the end, take it away again and bring it back.
    ui.click("song-page-chip-1#1").press("ctrl+d");
    ASSERT_TRUE(ui.waitFor("song-page-chip-1#2"));
    ui.press("alt+Right");
    EXPECT_TRUE(ui.element("song-page-chip-1#2").rect.left() > ui.element("song-page-chip-0#2").rect.left());
    ui.press("Delete");
    ASSERT_TRUE(ui.waitForGone("song-page-chip-1#2"));
    ui.press("ctrl+z");
    ASSERT_TRUE(ui.waitFor("song-page-chip-1#2"));

    ui.click(labelled("Choose a playlist")).click(labelled("New")).type("Sunday").press("Return");
    ui.click("editor-page-add");
    ASSERT_TRUE(ui.waitForText("editor-page-add", "In Sunday"));

    ui.click("mode-live").click("console-go-live").click("console-next");
    ASSERT_TRUE(ui.waitForTextContaining("wall-pill-state", "LIVE"));
    const int verse = settledWidth(program, console);
    ASSERT_GT(verse, 1000);
    ui.screenshot("new-user-live");

    // The arrows on an arrangement chip are the chip's, and leave the slide on air alone.
    ui.click("mode-prepare").click("song-page-chip-0#1").press("Right");
    EXPECT_TRUE(ui.element("song-page-chip-1#1").hasKeyboard);
    EXPECT_EQ(settledWidth(program, console), verse);

    // A typo mended in the editor reaches the audience with the next take: the first line grows by
    // the apostrophe.
    // On a starved desktop the two presses of a double click can reach the program too far apart
    // to count as one, as they would for a slow hand; like the operator, the test then tries again.
    const auto wordsHaveKeyboard = [&] {
      const auto words = ui.find("song-editor-words");
      return words && words->hasKeyboard;
    };
    bool inWords = false;
    for (int tries = 0; tries < 3 && !inWords; ++tries) {
      ui.doubleClick("film-slide-2");
      inWords = eventually(wordsHaveKeyboard, std::chrono::seconds(8));
    }
    ASSERT_TRUE(inWords);
    ui.press("Home").type("'");
    ASSERT_TRUE(ui.waitForTextContaining("song-editor-words", "\n'Twas grace that taught"))
        << qlm::utf8(ui.element("song-editor-words").text);
    ui.click("mode-live").click("console-next").click("console-next");
    EXPECT_GT(settledWidth(program, console), verse + 4);
    program.press("ctrl+q");
    EXPECT_EQ(program.waitForExit(), 0) << qlm::utf8(program.log());
  }

  home.open();
  const auto songs = home.call<pb::ListSongsRequest>();
  ASSERT_EQ(songs.songs_size(), 1);
  const pb::Song song = home.call<pb::GetSongRequest>("song: {}", songs.songs(0).song()).song();
  EXPECT_EQ(song.title(), "Amazing Grace");
  EXPECT_THAT(song.authors(), testing::ElementsAre("John Newton"));
  EXPECT_EQ(song.key(), "G");
  EXPECT_THAT(song.tags(), testing::ElementsAre("had-chords", "hymn"));
  ASSERT_EQ(song.sections_size(), 2);
  EXPECT_THAT(song.sections(1).lines(), testing::ElementsAre("'Twas grace that taught my heart to fear",
                                                             "And grace my fears relieved"));
  EXPECT_EQ(song.arrangements(0).sequence_size(), 4);
  EXPECT_EQ(song.slide_notes_size(), 1);
}

}  // namespace
}  // namespace qlm_test

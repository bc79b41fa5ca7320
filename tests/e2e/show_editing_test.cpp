// Making a show in the real program: words of every script in a box, the editor at each window size,
// the stage's silent video preview, and the audience left alone while a slide on air is edited.
#include <gmock/gmock.h>

#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTime>

#include "platform/strings.h"
#include "tests/support/app/remote_driver.h"
#include "tests/support/app/running_program.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/engine/sample_service.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/outputs/room_recorder.h"

namespace qlm_test {
namespace {

// The desktop's scale: the window's sizes below are in its points.
int desktopScale() { return QProcessEnvironment::systemEnvironment().value("QLM_DESKTOP_SCALE", "1").toInt(); }

// Opens the library's first show in the editor and waits for its stage.
void openFirstShow(RemoteDriver& ui) {
  ui.click("mode-prepare").click("companion-dock-pill-shows").click("shows-deck-show-row-0");
  ASSERT_TRUE(ui.waitFor("show-canvas-stage-boxes"));
}

// Every box's words on each slide, one string a slide.
std::vector<QString> storedWords(TestCore& home, std::uint64_t show) {
  const pb::Show stored = home.call<pb::GetShowRequest>("show: {}", show).show();
  std::vector<QString> slides;
  for (const pb::Slide& slide : stored.slides()) {
    QStringList texts;
    for (const pb::Element& element : slide.elements())
      if (element.has_text()) texts << QString::fromStdString(element.text().content().static_text());
    slides.push_back(texts.join('\n'));
  }
  return slides;
}

QString shown(const QRect& rect) {
  return QString("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

bool contains(const QRect& outer, const QRect& inner) { return outer.adjusted(-1, -1, 1, 1).contains(inner); }

// Opens the box for typing. On a starved desktop the two presses of a double click can reach the
// program too far apart to count as one, as they would for a slow hand; like the operator, this
// then tries again.
void typeInto(RemoteDriver& ui, const QString& box) {
  for (int tries = 0; tries < 3; ++tries) {
    ui.doubleClick(box);
    if (ui.waitFor("show-canvas-stage-typing")) return;
  }
  std::ignore = ui.element("show-canvas-stage-typing");  // Gives up, naming what is on screen.
}

// Waits for a row to be highlighted.
bool becomesSelected(RemoteDriver& ui, const QString& row) {
  return eventually([&] {
    const auto found = ui.find(row);
    return found && found->isSelected;
  });
}

void quit(RunningProgram& program) {
  program.press("ctrl+q");
  EXPECT_EQ(program.waitForExit(), 0) << qlm::utf8(program.log());
}

TEST(ShowEditing, ABoxKeepsRightToLeftWordsEmojiAndAVeryLongWordAndStaysOnItsStage) {
  TestCore home;
  const std::uint64_t show = add_show(home, "Harvest", {"Welcome"});
  home.close();
  const QString hebrew = QString::fromUtf8("שלום עולם");
  const QString arabic = QString::fromUtf8("مرحبا بكم");
  const QString emoji = QString::fromUtf8("🙏🏽 🎉");
  const QString longWord = QString("Hallelujah").repeated(200);
  {
    RunningProgram program(home);
    RemoteDriver ui(program);
    openFirstShow(ui);
    ui.click("show-editor-header-insert").click("show-editor-header-insert-text");
    ASSERT_TRUE(ui.waitFor("show-canvas-stage-typing"));
    // The desktop's keyboard has no Hebrew or Arabic letters: those words come by the clipboard,
    // and the Latin ones between them are typed.
    ui.paste(hebrew + " ").type("and ");
    ASSERT_TRUE(ui.waitForTextContaining("show-canvas-stage-typing", hebrew + " and "))
        << qlm::utf8(ui.element("show-canvas-stage-typing").text);
    ui.paste(arabic + " " + emoji + " ");
    ASSERT_TRUE(ui.waitForTextContaining("show-canvas-stage-typing", emoji));
    ui.screenshot("show-box-right-to-left");
    ui.paste(longWord);
    ASSERT_TRUE(ui.waitForTextContaining("show-canvas-stage-typing", longWord));
    // However long the word, the box stays within the stage, and so does the side panel beside it.
    const QRect stage = ui.element("show-canvas-stage").rect;
    EXPECT_TRUE(contains(stage, ui.element("show-canvas-stage-typing").rect))
        << qlm::utf8(shown(stage) + " " + shown(ui.element("show-canvas-stage-typing").rect));
    EXPECT_FALSE(ui.element("show-side-panel").rect.intersects(stage));
    ui.screenshot("show-box-long-word");
    ui.press("Escape");
    ASSERT_TRUE(ui.waitForGone("show-canvas-stage-typing"));
    ui.screenshot("show-box-drawn");
    quit(program);
  }
  home.open();
  const auto slides = storedWords(home, show);
  ASSERT_EQ(slides.size(), 1U);
  EXPECT_TRUE(slides[0].contains(hebrew + " and " + arabic + " " + emoji + " " + longWord)) << qlm::utf8(slides[0]);
}

// Each part of the editor lies wholly in the window and clear of the others, from a small laptop's
// window to a full screen.
TEST(ShowEditing, TheEditorFitsTheWindowAtEachSize) {
  TestCore home;
  add_show(home, "Harvest", {"Welcome\nto the harvest supper", "Notices"});
  home.close();
  RunningProgram program(home);
  RemoteDriver ui(program);
  openFirstShow(ui);
  const int scale = desktopScale();
  // The window opens maximized.
  ui.click("main-menu").click("main-menu-window").click("main-menu-zoom");
  for (const QSize size : {QSize(1024, 640), QSize(1440, 900), QSize(1920, 1080)}) {
    SCOPED_TRACE(qlm::utf8(qlm::qformat("{}x{}", size.width(), size.height())));
    program.resize(size * scale);
    ASSERT_TRUE(eventually([&] { return program.waitForWindow().size() == size * scale; }));
    QRect window;
    QRect stage, panel, header, strip;
    // The layout follows the window a moment later.
    ASSERT_TRUE(eventually([&] {
      window = program.waitForWindow();
      stage = ui.element("show-canvas-stage").rect;
      panel = ui.element("show-side-panel").rect;
      header = ui.element("show-editor-header").rect;
      strip = ui.element("show-strip").rect;
      // In a short window the work area scrolls: the strip's first row at least is in sight.
      return contains(window, stage) && contains(window, panel) && contains(window, header) &&
             window.contains(strip.topLeft() + QPoint(0, strip.height() / 4));
    })) << qlm::utf8(ui.screenshot(qlm::qformat("show-editor-{}x{}-unfit", size.width(), size.height())).isNull() ? "" : "") << qlm::utf8(QStringList{shown(window), shown(stage), shown(panel), shown(header), shown(strip)}.join(" | "));
    EXPECT_FALSE(stage.intersects(panel));
    EXPECT_FALSE(stage.intersects(strip));
    EXPECT_FALSE(stage.intersects(header));
    // The stage keeps the slide's shape and a useful size.
    EXPECT_GT(stage.width(), 300 * scale);
    ui.click("show-stage-box-0");
    ASSERT_TRUE(ui.waitFor("show-element-panel"));
    EXPECT_TRUE(contains(window, ui.element("show-editor-text-bar").rect));
    ui.press("Escape");
    ui.screenshot(qlm::qformat("show-editor-{}x{}-at-{}", size.width(), size.height(), scale));
  }
  quit(program);
}

// The readout of the stage's video, "0:01 / 0:04", in seconds played.
int secondsPlayed(RemoteDriver& ui) {
  const auto found = ui.find("show-canvas-video-time");
  if (!found) return -1;
  const auto match = QRegularExpression(R"(^(\d+):(\d\d))").match(found->text);
  return match.hasMatch() ? match.captured(1).toInt() * 60 + match.captured(2).toInt() : -1;
}

// The colour of the stage near its top left, clear of the slide's words and the video's bar.
QColor stageCorner(RemoteDriver& ui) {
  const QRect stage = ui.element("show-canvas-stage").rect;
  return ui.screenshot("show-video").pixelColor(stage.topLeft() + QPoint(stage.width() / 8, stage.height() / 8));
}

bool isNear(const QColor& seen, const QColor& wanted) {
  constexpr int tolerance = 40;
  return seen.isValid() && std::abs(seen.red() - wanted.red()) < tolerance &&
         std::abs(seen.green() - wanted.green()) < tolerance && std::abs(seen.blue() - wanted.blue()) < tolerance;
}

TEST(ShowEditing, ABackgroundVideoPreviewsSilentlyPlaysOnSpaceAndFollowsItsFile) {
  TestCore home;
  const auto films = home.folder() / "films";
  std::filesystem::create_directory(films);
  const VideoRecipe loud{.colours = {"red", "red", "red", "red"}, .sound = steady_tone};
  const std::uint64_t first = add_media(home, make_video(films / "first.mp4", loud));
  add_media(home, make_video(films / "second.mp4", {.colours = {"blue", "blue", "blue", "blue"}}));
  const std::uint64_t gone = add_media(home, make_video(films / "gone.mp4", {.colours = {"lime"}}));
  const std::uint64_t show = add_show(home, "Harvest", {"Welcome", "Offering"});
  for (const auto& [slide, film] : {std::pair{0, first}, std::pair{1, gone}}) {
    home.call<pb::ApplyEditRequest>(
        "document { show: {} } label: 'Add block' ops { insert_new_element { slide_index: {} kind: "
        "STAGE_ELEMENT_KIND_VIDEO media: {} placement: PLACEMENT_BACKGROUND } }",
        show, slide, film);
  }
  home.call<pb::ApplyEditRequest>(
      "document { show: {} } label: 'Loop' ops { set_element_value { slide_index: 0 element { element_index: 0 "
      "kind: STAGE_ELEMENT_KIND_VIDEO } setting: ELEMENT_SETTING_LOOPS value { bool_value: true } } }",
      show);
  // The library's own copy of the third film goes missing.
  const std::string hint = home.call<pb::GetMediaRequest>("media: {}", gone).media().ref().path_hint();
  ASSERT_TRUE(std::filesystem::remove(home.root() / hint)) << hint;
  home.close();
  {
    const RoomRecorder room;
    RunningProgram program(home);
    RemoteDriver ui(program);
    openFirstShow(ui);
    ASSERT_TRUE(ui.waitFor("show-canvas-video-bar"));
    ui.click(Target("show-canvas-stage").at(0.97, 0.05)).press("Escape").press("space");
    ASSERT_TRUE(ui.waitForText("show-canvas-video-play", "Pause"));
    // It loops: the four-second film plays on past its end.
    ASSERT_TRUE(eventually([&] { return secondsPlayed(ui) >= 2; }))
        << qlm::utf8(ui.element("show-canvas-video-time").text) << " " << qlm::utf8(program.log());
    EXPECT_TRUE(eventually([&] { return isNear(stageCorner(ui), QColor("red")); }));
    ui.screenshot("show-video-playing");
    // The tone in the film never reaches the room.
    EXPECT_TRUE(room.isListening());
    EXPECT_TRUE(room.onsetsNs().empty());
    ui.press("space");
    ASSERT_TRUE(ui.waitForText("show-canvas-video-play", "Play"));

    // Another film put in its place: the preview is the new one, unplayed until asked.
    ui.click("show-slide-background-name");
    ASSERT_TRUE(ui.waitFor("media-picker"));
    ui.fill("media-picker-search", "second");
    QStringList tiles;
    ASSERT_TRUE(eventually([&] {
      return (tiles = ui.identifiers().filter(QRegularExpression("^media-tile-"))).size() == 1;
    })) << qlm::utf8(tiles.join(' '));
    ui.click(tiles.front()).click("media-picker-use");
    ASSERT_TRUE(ui.waitForGone("media-picker"));
    ASSERT_TRUE(ui.waitForText("show-canvas-video-play", "Play"));
    ASSERT_TRUE(ui.waitForTextContaining("show-canvas-video-time", "0:00 /"));
    ui.click(Target("show-canvas-stage").at(0.97, 0.05)).press("Escape").press("space");
    ASSERT_TRUE(ui.waitForText("show-canvas-video-play", "Pause"));
    EXPECT_TRUE(eventually([&] { return secondsPlayed(ui) >= 1; }));
    EXPECT_TRUE(eventually([&] { return isNear(stageCorner(ui), QColor("blue")); }));
    ui.screenshot("show-video-replaced");

    // A film whose file is gone offers no bar, and the stage still works.
    ui.click("film-slide-2");
    ASSERT_TRUE(eventually([&] { return !ui.find("show-canvas-video-bar"); }));
    ui.screenshot("show-video-missing");
    ui.click("show-editor-header-insert").click("show-editor-header-insert-text");
    ASSERT_TRUE(ui.waitFor("show-canvas-stage-typing"));
    ui.type("Still here").press("Escape");
    ASSERT_TRUE(ui.waitForGone("show-canvas-stage-typing"));
    quit(program);
  }
  home.open();
  const auto slides = storedWords(home, show);
  ASSERT_EQ(slides.size(), 2U);
  EXPECT_TRUE(slides[1].contains("Still here")) << qlm::utf8(slides[1]);
}

// How much of the audience's screen is lit: the words of a slide on air.
int litPixels(const QImage& audience) {
  const QImage grey = audience.convertToFormat(QImage::Format_Grayscale8);
  int lit = 0;
  for (int y = 0; y < grey.height(); y += 2) {
    const uchar* line = grey.constScanLine(y);
    for (int x = 0; x < grey.width(); x += 2) lit += line[x] > 150 ? 1 : 0;
  }
  return lit;
}

// With a show's slide on air, the stage and the words are worked with the keys; the room sees none of
// it until the slide is taken again.
TEST(ShowEditing, KeysOnTheStageAndInTheWordsLeaveTheAudienceAloneUntilTheNextTake) {
  TestCore home;
  const std::uint64_t show = add_show(home, "Harvest", {"Welcome", "Notices"});
  const std::uint64_t playlist = add_playlist(home, "Sunday", {show_item(show)});
  home.close();
  {
    RunningProgram program(home);
    RemoteDriver ui(program);
    const QRect console = program.waitForWindow();
    ui.click("service-list-band").click(qlm::qformat("playlist-switcher-row-{}", playlist));
    ASSERT_TRUE(ui.waitFor("console-playlist-item-0"));
    ui.click("console-playlist-item-0").click("console-go-live");
    ASSERT_TRUE(ui.waitForTextContaining("wall-pill-state", "LIVE"));
    QImage onAir;
    ASSERT_TRUE(eventually([&] { return litPixels(onAir = program.settledAudience(console)) > 100; }));
    ui.screenshot("show-on-air");

    openFirstShow(ui);
    // In the words. (A slide whose box has been moved is placed, and holds its
    // words back from the one text; so the words come first.)
    ui.click("show-editor-face-words").click("show-editor-words").press("ctrl+Home").press("End").type(" and friends");
    ASSERT_TRUE(ui.waitForTextContaining("show-editor-words", "Welcome and friends"))
        << qlm::utf8(ui.element("show-editor-words").text);
    EXPECT_TRUE(program.settledAudience(console) == onAir);

    // On the stage: select the words, nudge them, Space, and type into them.
    ui.click("show-editor-face-slides").click("show-stage-box-0").press("Right").press("shift+Down").press("space");
    typeInto(ui, "show-stage-box-0");
    ui.press("End").type(" to all").press("Escape");
    ASSERT_TRUE(ui.waitForGone("show-canvas-stage-typing"));
    EXPECT_TRUE(program.settledAudience(console) == onAir);
    ui.screenshot("show-edited-while-on-air");

    // Taken again, the slide on air carries the new words.
    ui.click("mode-live").click("console-next");
    ASSERT_TRUE(eventually([&] { return program.settledAudience(console) != onAir; }));
    ui.press("Left");
    QImage retaken;
    ASSERT_TRUE(eventually([&] {
      retaken = program.settledAudience(console);
      return retaken != onAir && litPixels(retaken) > litPixels(onAir);
    }));
    ui.screenshot("show-retaken");
    quit(program);
  }
  home.open();
  const auto slides = storedWords(home, show);
  ASSERT_GE(slides.size(), 2U);
  EXPECT_TRUE(slides[0].contains("Welcome and friends to all")) << qlm::utf8(slides[0]);
}

// Typing, then straight to the console and back: every letter is kept, and the keyboard is in no
// view that went away.
TEST(ShowEditing, AModeSwitchWhileTypingLosesNothing) {
  TestCore home;
  const std::uint64_t show = add_show(home, "Harvest", {"Welcome"});
  home.close();
  {
    RunningProgram program(home);
    RemoteDriver ui(program);
    openFirstShow(ui);
    typeInto(ui, "show-stage-box-0");
    ui.press("End");
    // The click on the console's pill comes straight after the last key.
    runTool("xdotool", {"type", "--delay", "0", " to the harvest"});
    ui.click("mode-live");
    ASSERT_TRUE(ui.waitFor("console-go-live"));
    ASSERT_TRUE(ui.waitForGone("show-canvas-stage-typing"));
    EXPECT_TRUE(program.hasKeyboard());
    ui.click("mode-prepare").click("show-editor-face-words");
    ASSERT_TRUE(ui.waitForTextContaining("show-editor-words", "Welcome to the harvest"))
        << qlm::utf8(ui.element("show-editor-words").text);

    // The same from the words.
    // The end of the first line: below the last line waits the line of a new slide.
    ui.click("show-editor-words").press("ctrl+Home").press("End");
    runTool("xdotool", {"type", "--delay", "0", " supper"});
    ui.click("mode-live");
    ASSERT_TRUE(ui.waitFor("console-go-live"));
    EXPECT_FALSE(
        ui.find("show-editor-words").transform([](const RemoteElement& words) { return words.hasKeyboard; }).value_or(false));
    ui.click("mode-prepare").click("show-editor-face-words");
    ASSERT_TRUE(ui.waitForTextContaining("show-editor-words", "Welcome to the harvest supper"))
        << qlm::utf8(ui.element("show-editor-words").text);
    ui.screenshot("show-words-after-mode-switch");
    quit(program);
  }
  home.open();
  const auto slides = storedWords(home, show);
  ASSERT_EQ(slides.size(), 1U);
  EXPECT_EQ(slides[0], "Welcome to the harvest supper");
}

// The words' "/" menu in the real program: filtered as the operator types, walked with the arrows,
// a refused row saying why, and a pick by Return and by the pointer each putting a block on the slide.
TEST(ShowEditing, TheWordsSlashMenuIsFilteredKeyedAndPicked) {
  TestCore home;
  const std::uint64_t show = add_show(home, "Harvest", {"Welcome", "Notices"});
  home.close();
  {
    RunningProgram program(home);
    RemoteDriver ui(program);
    openFirstShow(ui);
    ui.click("show-editor-face-words").click("show-editor-words").press("ctrl+Home");
    // At the start of a slide's first line: a slide break is refused there. The pointer is kept
    // away, or the row under it would take the highlight.
    ui.hover("show-editor-title").type("/");
    ASSERT_TRUE(ui.waitFor("show-editor-insert-text"));
    EXPECT_TRUE(ui.element("show-editor-insert-text").isSelected);
    ui.press("Down");
    ASSERT_TRUE(becomesSelected(ui, "show-editor-insert-image")) << "past the refused slide break";
    ui.hover("show-editor-insert-slideBreak");
    ui.screenshot("show-words-slash-menu");
    EXPECT_TRUE(ui.element("show-editor-insert-image").isSelected) << "a refused row leaves the highlight";
    ui.hover("show-editor-insert-transition");
    EXPECT_TRUE(becomesSelected(ui, "show-editor-insert-transition"));
    ui.type("lo");
    ASSERT_TRUE(ui.waitForText("show-editor-insert-query", "/lo"));
    EXPECT_FALSE(ui.find("show-editor-insert-image"));
    ui.screenshot("show-words-slash-menu-filtered");
    ui.press("Return");
    ASSERT_TRUE(ui.waitForGone("show-editor-insert-lowerThird"));

    ui.type("/");
    ASSERT_TRUE(ui.waitFor("show-editor-insert-qr"));
    ui.click("show-editor-insert-qr");
    ASSERT_TRUE(ui.waitForGone("show-editor-insert-qr"));
    quit(program);
  }
  home.open();
  const pb::Show stored = home.call<pb::GetShowRequest>("show: {}", show).show();
  ASSERT_GE(stored.slides_size(), 1);
  bool lowerThird = false, qr = false;
  for (const pb::Element& element : stored.slides(0).elements()) {
    lowerThird = lowerThird || element.has_lower_third();
    qr = qr || element.has_qr();
  }
  EXPECT_TRUE(lowerThird && qr);
  EXPECT_FALSE(storedWords(home, show)[0].contains('/')) << "the slash opened the menu and was not typed";
}

// A countdown to a time of day some hours off: the panel names its format, minutes and seconds,
// and the stage reads it as that format reads past an hour, with the hours in front; each format
// picked in the panel is then the one the stage reads.
TEST(ShowEditing, ACountdownReadsInTheFormatItsPanelNames) {
  TestCore home;
  add_show(home, "Harvest", {"Welcome"});
  home.close();
  RunningProgram program(home);
  RemoteDriver ui(program);
  openFirstShow(ui);
  ui.click("show-editor-header-insert").click("show-editor-header-insert-countdown");
  ASSERT_TRUE(ui.waitFor("countdown-picker-new"));
  ui.click("countdown-picker-new").fill("countdown-picker-name", "Supper");
  ASSERT_TRUE(ui.element(labelled("Until a time").inside("countdown-picker-kind")).isSelected);
  ui.fill("countdown-picker-value", QTime::currentTime().addSecs(3 * 3600).toString("h:mm AP")).press("Return");
  ASSERT_TRUE(ui.waitForGone("countdown-picker-new"));

  // The placed countdown is selected, so the stage shows its reading as the audience would.
  const auto reads = [&](const QString& pattern) {
    const QRegularExpression badge("^Starts at " + pattern + " · not running$");
    return eventually([&] { return badge.match(ui.element("show-canvas-stage-boxes").value).hasMatch(); });
  };
  const QString hours = R"([23]:\d\d:\d\d)";
  const Target minutesSeconds = labelled("m:ss").inside("show-element-countdown-format");
  ASSERT_TRUE(ui.waitFor(minutesSeconds));
  EXPECT_TRUE(ui.element(minutesSeconds).isSelected);
  EXPECT_TRUE(reads(hours)) << qlm::utf8(ui.element("show-canvas-stage-boxes").value);
  ui.screenshot("show-countdown-minutes-seconds");

  ui.click(labelled("Minutes").inside("show-element-countdown-format"));
  EXPECT_TRUE(reads(R"(1[78]\d min)")) << qlm::utf8(ui.element("show-canvas-stage-boxes").value);
  ui.screenshot("show-countdown-minutes");
  ui.click(labelled("h:mm:ss").inside("show-element-countdown-format"));
  EXPECT_TRUE(reads(hours)) << qlm::utf8(ui.element("show-canvas-stage-boxes").value);
  ui.click(minutesSeconds);
  EXPECT_TRUE(eventually([&] { return ui.element(minutesSeconds).isSelected; }));
  EXPECT_TRUE(reads(hours)) << qlm::utf8(ui.element("show-canvas-stage-boxes").value);
  quit(program);
}

}  // namespace
}  // namespace qlm_test

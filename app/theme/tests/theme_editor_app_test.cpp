// The theme editor in the whole application: opened from the menu, a theme dragged, resized and
// nudged on its canvas with one undo step each, and the page's keys.
#include <QTest>

#include "app/shell/application.h"
#include "app/shell/wiring/wiring.h"
#include "models/live/live_model.h"
#include "tests/support/engine/sample_library.h"
#include "models/theme/theme_editor_model.h"
#include "platform/strings.h"
#include "tests/support/app/app_test.h"
#include "tests/support/app/outputs_app_test.h"
#include "tests/support/engine/sample_service.h"
#include "tests/support/media_fixtures.h"

namespace qlm {
namespace {

using namespace qlm_test;

const QString lyricsFrame = "theme-editor-frame-roles.lyrics.frame";

// Drives the whole application by widget id and reads the outcome from the model. Input takes
// effect over later turns of the event loop, so the tests wait for a state after an action before
// they go on.
class ThemeEditorAppTest : public AppTest {
 protected:
  ThemeEditorModel& editor() const { return *app().models.themeEditor; }
  // With no lyrics frame this is a default rectangle rather than an access to an empty optional,
  // so it can be polled inside `waitUntil`.
  [[nodiscard]] FrameRect lyrics() const { return editor().frame(pb::TEXT_ROLE_LYRICS).value_or(FrameRect()); }

  // Leaves the page on a new presentation theme that can be edited, with its lyrics frame and
  // first picture in place. It has to return void, because the ASSERT macros leave the function
  // with a bare return.
  void openOnNewTheme() {
    launch();
    app().window().menu.onOpenThemes();
    ASSERT_TRUE(ui.waitFor("theme-overlay"));
    ASSERT_TRUE(ui.waitFor("theme-editor-nothing"));
    ui.click("themes-list-new");
    ui.click("themes-list-new-presentation");
    ASSERT_TRUE(ui.waitUntil([&] { return editor().isOpen() && !editor().isReadOnly(); }));
    ASSERT_TRUE(ui.waitFor(lyricsFrame));
    // The picture arrives separately from the frame, and the tests take screenshots, so this waits
    // for it too.
    ASSERT_TRUE(ui.waitUntil([&] { return !editor().preview().isNull(); }));
  }
};

// Makes one move, one resize and one nudge, keeping the rectangle after each of the first two,
// then walks back through them with three undos. A gesture that wrote several history entries
// would miss one of the rectangles on the way.
TEST_F(ThemeEditorAppTest, DragsResizesAndNudgesTheLyricsOneUndoStepEach) {
  openOnNewTheme();
  ui.screenshot("theme-editor-new");
  const FrameRect start = lyrics();

  ui.dragBy(lyricsFrame, {60, 30});
  // A changed x alone could be seen in mid-drag. Waiting for the drag to end as well makes `moved`
  // the final rectangle, which the undo steps compare with exactly.
  ASSERT_TRUE(ui.waitUntil([&] { return lyrics().x > start.x && !editor().isDragging(); }));
  EXPECT_EQ(lyrics().w, start.w);
  const FrameRect moved = lyrics();

  // Pulling the bottom right corner inwards shrinks the frame while its top left corner stays,
  // hence the check below that x has not changed.
  ui.dragBy(lyricsFrame + "-bottom-right", {-40, -20});
  ASSERT_TRUE(ui.waitUntil([&] { return lyrics().w < moved.w; }));
  EXPECT_EQ(lyrics().x, moved.x);
  const FrameRect resized = lyrics();

  // The arrow reaches the canvas without another click because the press on the handle gave the
  // keyboard to the editor's host. Shift makes the nudge ten steps long, and the comparison allows
  // for float rounding.
  ui.press(Qt::SHIFT | Qt::Key_Left);
  ASSERT_TRUE(ui.waitUntil([&] { return lyrics().x < resized.x; }));
  EXPECT_NEAR(lyrics().x, resized.x - 10 * ThemeEditorModel::nudgeStep, 1e-5);
  ui.screenshot("theme-editor-selected");

  // The undos come in reverse order: the nudge gives way to `resized`, the resize to `moved`, and
  // the move to `start`.
  ui.press(Qt::CTRL | Qt::Key_Z);
  ASSERT_TRUE(ui.waitUntil([&] { return lyrics() == resized; }));
  ui.press(Qt::CTRL | Qt::Key_Z);
  ASSERT_TRUE(ui.waitUntil([&] { return lyrics() == moved; }));
  ui.press(Qt::CTRL | Qt::Key_Z);
  ASSERT_TRUE(ui.waitUntil([&] { return lyrics() == start; }));

  // Escape lets the role go, then closes the page.
  ui.click(lyricsFrame);
  ASSERT_TRUE(ui.waitFor("theme-role-panel"));
  ui.click("theme-role-toggles-italic");
  ASSERT_TRUE(ui.waitUntil([&] { return editor().roleItalic(); }));
  ui.fill("theme-role-size-value", "60").press(Qt::Key_Return);
  // The style's stored size goes through `points` first, since the field takes points: the typed
  // 60 must come back as 60.
  ASSERT_TRUE(ui.waitUntil([&] { return ThemeEditorModel::points(editor().selectedRoleStyle()->style().size()) == 60; }));
  ui.screenshot("theme-editor-role");
  // Puts the keyboard back on the editor's host. With a text field focused, the first Escape would
  // be spent on that field and the role would stay selected.
  ui.click(lyricsFrame);
  ui.press(Qt::Key_Escape);
  // The theme's panel takes the place of the role's panel once no role is selected, so its arrival
  // shows that the first Escape only deselected.
  ASSERT_TRUE(ui.waitFor("theme-panel"));
  EXPECT_TRUE(ui.exists("theme-overlay"));
  ui.press(Qt::Key_Escape);
  EXPECT_TRUE(ui.waitForGone("theme-overlay"));
}

// The window is wide enough for the full bar, so the missing sample control is not a matter of
// room: the bar leaves it out when fewer than two samples are offered.
TEST_F(ThemeEditorAppTest, AStageThemeOffersOnlyItsStageOnAWideWindow) {
  const std::uint64_t stage = add_theme(engine, "Band", pb::THEME_KIND_STAGE);
  launch({1920, 1080});
  ASSERT_TRUE(wiring::openThemeEditor(app(), stage));
  ASSERT_TRUE(ui.waitFor("theme-editor-frame-roles.clock.frame"));
  ASSERT_TRUE(ui.waitUntil([&] { return !editor().preview().isNull() && !editor().stripSlides().empty(); }));
  EXPECT_FALSE(ui.exists("theme-editor-sample"));
  EXPECT_FALSE(ui.exists("theme-panel-header-slides"));
  ui.screenshot("theme-editor-stage-1920");
}

// Goes through the panel's sections in turn. Each change is made with the widgets and then awaited
// in the model, which shows that the control is joined to the right setting.
TEST_F(ThemeEditorAppTest, TheSectionsOpenOneAtATimeAndSetTheScreen) {
  openOnNewTheme();
  ui.click("theme-panel-header-slides");
  ASSERT_TRUE(ui.waitFor("theme-panel-slides"));
  EXPECT_FALSE(ui.exists("theme-panel-text"));
  // The starting number is read rather than assumed, so the test does not depend on the default of
  // a new theme.
  const int lines = int(editor().slideSplit()->max_lines());
  ui.click("theme-panel-lines-more");
  ASSERT_TRUE(ui.waitUntil([&] { return int(editor().slideSplit()->max_lines()) == lines + 1; }));
  EXPECT_EQ(ui.value("theme-panel-lines"), QString::number(lines + 1));
  ui.screenshot("theme-editor-slides");

  ui.click("theme-panel-header-background");
  ASSERT_TRUE(ui.waitFor("theme-panel-screen"));
  ui.click(labelled("4:3").inside("theme-panel-shape"));
  // The ratio is a quotient of floating point numbers, so it is compared within a small tolerance
  // instead of exactly.
  ASSERT_TRUE(ui.waitUntil([&] { return std::abs(editor().aspectRatio() - 4.0 / 3.0) < 1e-9; }));
  ui.click("theme-panel-header-transitions").click("theme-panel-transition-transition-open");
  ASSERT_TRUE(ui.waitFor("theme-panel-transition-transition-effect-push"));
  ui.screenshot("theme-editor-transitions");
  ui.click("theme-panel-transition-transition-effect-push");
  // Choosing an effect makes the transition for the words moment the theme's own.
  ASSERT_TRUE(ui.waitUntil([&] { return editor().transitionIsOwn(TransitionMoment::words); }));
  ui.click("theme-panel-header-default-for").click("theme-panel-default-1");
  ASSERT_TRUE(ui.waitUntil([&] { return editor().isDefault(pb::ITEM_KIND_SONG); }));
  ui.screenshot("theme-editor-default-for");
}

// Follows two themes through the list: one is renamed from its menu, both are gathered, then the
// other is deleted while it is the open one.
TEST_F(ThemeEditorAppTest, TheListRenamesGathersAndDeletes) {
  const std::uint64_t morning = add_theme(engine, "Morning");
  const std::uint64_t evening = add_theme(engine, "Evening");
  launch();
  ASSERT_TRUE(wiring::openThemeEditor(app(), morning));
  const QString row = qformat("themes-list-row-{}", morning);
  ui.rightClick(row).click("themes-list-rename");
  // Rename moves the keyboard to the name field in a later turn of the event loop, so typing at
  // once could go to another widget.
  ASSERT_TRUE(ui.waitUntil([&] { return ui.hasKeyboard("theme-editor-name"); }));
  // Ctrl+A selects the old name first, so that the typed text replaces it instead of being added
  // to it.
  ui.press(Qt::CTRL | Qt::Key_A).type("Dawn").press(Qt::Key_Return);
  ASSERT_TRUE(ui.waitUntil([&] { return editor().name() == "Dawn"; }));
  // The list reads the new name back from the library in its own time, and builds its rows again then.
  ASSERT_TRUE(ui.waitUntil([&] { return editor().list.name(morning) == "Dawn"; }));

  // A Ctrl+click adds to the theme already open rather than opening another: both ids are
  // gathered, the open one first, and `openID` stays at `morning`.
  ui.click(qformat("themes-list-row-{}", evening), Qt::ControlModifier);
  ASSERT_TRUE(ui.waitFor("themes-list-export-gathered"));
  EXPECT_EQ(editor().list.gathered(), (std::vector<std::uint64_t>{morning, evening}));
  EXPECT_EQ(editor().openID(), morning);
  ui.click("themes-list-gather-done");
  EXPECT_TRUE(ui.waitForGone("themes-list-export-gathered"));

  ui.rightClick(qformat("themes-list-row-{}", evening)).click("themes-list-delete");
  ASSERT_TRUE(ui.waitFor("themes-list-delete-confirm"));
  // The right click has already opened the row's theme before the deletion is confirmed. Deleting
  // it therefore takes away the open theme, and the page ends up with nothing open.
  EXPECT_EQ(editor().openID(), evening);
  ui.click("themes-list-delete-confirm");
  ASSERT_TRUE(ui.waitForGone(qformat("themes-list-row-{}", evening)));
  EXPECT_TRUE(ui.waitFor("theme-editor-nothing"));
}

// Covers two ways in: the menu, which returns to the theme that was open when the page closed, and
// a built-in theme, which can be looked at and duplicated but not changed.
TEST_F(ThemeEditorAppTest, TheLastThemeReopensAndABuiltInIsReadOnly) {
  const std::uint64_t theme = add_theme(engine, "Evening");
  launch({1024, 640});
  ASSERT_TRUE(wiring::openThemeEditor(app(), theme));
  ASSERT_TRUE(ui.waitFor(lyricsFrame));
  ASSERT_TRUE(ui.waitUntil([&] { return !editor().preview().isNull() && !editor().stripSlides().empty(); }));
  // The bar has no room for the segments at this width.
  EXPECT_FALSE(ui.exists("theme-editor-caption"));
  ui.screenshot("theme-editor-1024");
  ui.click("theme-editor-close");
  ASSERT_TRUE(ui.waitForGone("theme-overlay"));

  app().window().menu.onOpenThemes();
  ASSERT_TRUE(ui.waitFor(lyricsFrame));
  EXPECT_EQ(editor().openID(), theme);

  // The row with id 1 is a built-in theme, as the banner awaited next confirms.
  ui.click("themes-list-row-1");
  ASSERT_TRUE(ui.waitFor("theme-editor-built-in"));
  ui.click(lyricsFrame);
  ASSERT_TRUE(ui.waitFor("theme-role-panel"));
  // A read-only theme's role can be selected, so the role panel opens, but the frame shows its
  // handles only when the theme can be changed.
  EXPECT_FALSE(ui.exists(lyricsFrame + "-bottom-right"));
  ui.press(Qt::Key_Escape);
  ui.click("theme-editor-duplicate");
  // The duplicate replaces the built-in as the open theme and can be edited, so the banner goes.
  ASSERT_TRUE(ui.waitUntil([&] { return editor().isOpen() && !editor().isReadOnly(); }));
  EXPECT_FALSE(ui.exists("theme-editor-built-in"));
}

// A picture picked in the media picker is held apart from the theme's own background until it is
// used. The test checks both values after Use and after Cancel.
TEST_F(ThemeEditorAppTest, APictureBackgroundIsTriedThenUsedAndACancelPutsBackTheOldOne) {
  const std::uint64_t sky = add_media(engine, make_picture(engine.folder() / "sky.png", "blue"));
  const std::uint64_t sea = add_media(engine, make_picture(engine.folder() / "sea.png", "green"));
  openOnNewTheme();
  ui.click("theme-panel-header-background");
  ui.click("theme-panel-background-media-kind");
  ASSERT_TRUE(ui.waitFor("media-picker"));
  ui.click(labelled("sky.png"));
  // The picture is only being tried here: the model reports it as the preview background, and the
  // tag on the canvas says so.
  ASSERT_TRUE(ui.waitUntil([&] { return editor().previewBackgroundMedia() == sky; }));
  EXPECT_TRUE(ui.waitFor("theme-editor-preview-tag"));
  ui.screenshot("theme-editor-background-picker");
  ui.click("media-picker-use");
  ASSERT_TRUE(ui.waitUntil([&] { return editor().backgroundMedia() == sky && !editor().backgroundMediaPicker(); }));
  // Using the picture moves it into the theme and ends the preview, so the two values are not both
  // set.
  EXPECT_FALSE(editor().previewBackgroundMedia());

  ui.click("theme-panel-background-media");
  ASSERT_TRUE(ui.waitFor("media-picker"));
  // The theme changes while the picker is open again, as when the first choice is saved and read
  // back: the picker stays open.
  ASSERT_TRUE(editor().commitName("Evening light", *editor().openID()));
  EXPECT_TRUE(ui.exists("media-picker"));
  ui.click(labelled("sea.png"));
  ASSERT_TRUE(ui.waitUntil([&] { return editor().previewBackgroundMedia() == sea; }));
  ui.click("media-picker-cancel");
  ASSERT_TRUE(ui.waitUntil([&] { return !editor().previewBackgroundMedia(); }));
  EXPECT_TRUE(ui.waitForGone("theme-editor-preview-tag"));
  // Cancel drops `sea`, which was only tried, and leaves `sky`, which was used earlier.
  EXPECT_EQ(editor().backgroundMedia(), sky);
  EXPECT_EQ(editor().sectionSummary(ThemeSection::background), "Media · 16:9");
}

// With a service on air, the theme page shares the keyboard with the live controls. A second song
// is added first, so that the playlist has a change of its own which a misdirected Ctrl+Z would
// take back.
TEST_F(ThemeEditorAppTest, OnAirTheServiceKeepsItsKeysAndThePlaylistItsHistory) {
  const std::uint64_t theme = add_theme(engine, "Sunday");
  pb::Song song = sample_song("Amazing Grace", {"One", "Two", "Three"});
  song.set_theme(theme);
  const std::uint64_t playlist = add_playlist(engine, "Sunday", {song_item(add_song(engine, song))});
  const std::uint64_t spare = add_song(engine, "Doxology");
  launch();
  ASSERT_TRUE(live().catalogue.openPlaylist(playlist));
  ASSERT_TRUE(live().transport.goLive().value());
  live().editor.addSong(spare);
  // The second row is the evidence used at the end: it must still be there after the undo in the
  // theme editor.
  ASSERT_TRUE(ui.waitUntil([&] { return live().playlist.rowCount() == 2; }));

  ASSERT_TRUE(wiring::openThemeEditor(app(), theme));
  ASSERT_TRUE(ui.waitFor("theme-editor-next-take"));
  EXPECT_TRUE(ui.text("theme-editor-next-take").startsWith("Used on "));
  ui.click(lyricsFrame);
  // One nudge changes a theme that is in use on air, which turns the banner's lead from "Used on"
  // to "Changes waiting on".
  ui.press(Qt::Key_Down);
  ASSERT_TRUE(ui.waitUntil([&] { return editor().nextTakeWords() && editor().nextTakeWords()->lead.startsWith("Changes waiting on "); }));
  ui.screenshot("theme-editor-on-air");

  // Space still takes the next slide; Ctrl+Z is the theme's.
  ui.press(Qt::Key_Space);
  // Positions count from zero: this is the second slide of the first item.
  ASSERT_TRUE(ui.waitUntil([&] { return live().state.current() == LivePosition{0, 1}; }));
  const FrameRect nudged = lyrics();
  ui.press(Qt::CTRL | Qt::Key_Z);
  // The lyrics leave their nudged place while the playlist keeps both rows, so the undo went to
  // the theme.
  ASSERT_TRUE(ui.waitUntil([&] { return !(lyrics() == nudged); }));
  EXPECT_EQ(live().playlist.rowCount(), 2);

  // Escape in the name puts back what was typed, and the page stays.
  ui.click("theme-editor-name").type(" Evening").press(Qt::Key_Escape);
  EXPECT_TRUE(ui.waitUntil([&] { return ui.text("theme-editor-name") == "Sunday"; }));
  EXPECT_TRUE(ui.exists("theme-overlay"));
  EXPECT_EQ(editor().name(), "Sunday");
}

}  // namespace
}  // namespace qlm

namespace qlm {
namespace {

using namespace qlm_test;

// Runs the application with an output, so that the colour that reaches the wall can be checked and
// not only the model.
class ThemeOnTheWall : public OutputsAppTest {};

// The song names no theme, so a red wall can only come from the theme set as the default for
// songs. The colour is then changed on air to show when the change arrives.
TEST_F(ThemeOnTheWall, TheDefaultForSongsReachesASongWithoutItsOwnTheme) {
  const std::uint64_t theme = add_theme(engine, "Sunday");
  const std::uint64_t playlist = add_playlist(engine, "Sunday", {song_item(add_song(engine, "Doxology"))});
  launchWithOutput();
  ThemeEditorModel& editor = *app().models.themeEditor;
  ASSERT_TRUE(wiring::openThemeEditor(app(), theme));
  pb::Rgba red;
  red.set_r(1);
  // Unset protobuf numbers are zero, so green and blue can be left out, but alpha has to be set or
  // the colour would be fully transparent. Channels run from 0 to 1: r = 1 is the wall's 255.
  red.set_a(1);
  ASSERT_TRUE(editor.setBackgroundColour(red));
  ui.click("theme-panel-header-default-for").click("theme-panel-default-1");
  ASSERT_TRUE(ui.waitUntil([&] { return editor.isDefault(pb::ITEM_KIND_SONG); }));
  ui.click("theme-editor-close");
  ASSERT_TRUE(ui.waitForGone("theme-overlay"));

  goLive(playlist);
  ASSERT_TRUE(wallTurns(QColor(255, 0, 0)));

  // On air, a change waits for the next take.
  ASSERT_TRUE(wiring::openThemeEditor(app(), theme));
  pb::Rgba green;
  green.set_g(1);
  green.set_a(1);
  ASSERT_TRUE(editor.setBackgroundColour(green));
  ASSERT_TRUE(ui.waitUntil([&] { return editor.nextTake() && editor.nextTake()->pending; }));
  // The change is known to be pending, yet the wall keeps its red until Space takes the next
  // slide.
  EXPECT_TRUE(is_near(wallColour(), QColor(255, 0, 0)));
  ui.press(Qt::Key_Space);
  EXPECT_TRUE(wallTurns(QColor(0, 255, 0)));
}

}  // namespace
}  // namespace qlm

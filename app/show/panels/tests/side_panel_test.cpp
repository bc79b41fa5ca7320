// The show editor's side panel in a window of its own, over a real engine: which face it shows, and
// what its controls change in the show.
#include <gmock/gmock.h>

#include "app/show/panels/side_panel.h"
#include "app/show/panels/slide_blocks.h"
#include "app/show/panels/video_rows.h"
#include "models/outputs/preview_backend.h"
#include "models/show/stage/text_bar_look.h"
#include "models/show/stage/tests/show_stage_fixture.h"
#include "tests/support/engine/sample_service.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/ui/driver.h"

namespace qlm {
namespace {

using namespace qlm_test;

// Runs the panel over a show of three slides. The strip's cursor hook is answered by setting the
// editor's current slide directly, and it is in place before the strip starts.
class SidePanelTest : public ShowStageTest {
 protected:
  SidePanelTest() : ShowStageTest({"Welcome\nto church", "Notices", "Offering"}) {
    strip.moveCursor = [this](int place) {
      editor.currentSlide = place;
      return true;
    };
    strip.start();
  }

  void showPanel() { ui.show(showSidePanel(editor, nullptr), {300, 900}); }

  // Declared before the driver and bound before the constructor's body runs, which already uses
  // it.
  ShowStripModel& strip = editor.strip();
  UiDriver ui;
};

TEST_F(SidePanelTest, ShowsThePickOverASelectedBoxAndOpensOnTheCurrentSlide) {
  // The scope is put on the deck first, so finding it on the slide below proves that opening the
  // panel turned it back.
  editor.styles.setStyleScope(ShowStyleScope::deck);
  showPanel();
  ASSERT_TRUE(ui.waitFor("show-slide-sections"));
  EXPECT_EQ(editor.styleScope(), ShowStyleScope::slide);
  EXPECT_EQ(ui.text("show-editor-style-scope-slide"), "Slide 1");
  EXPECT_FALSE(ui.exists("show-deck-sections"));
  ui.screenshot("show-panel-slide");

  // The new shape is left selected, which brings up the element panel.
  inserted(ShowStageInsertKind::shape);
  ASSERT_TRUE(ui.waitFor("show-element-panel"));
  EXPECT_EQ(ui.text("show-side-panel-heading"), "Shape");

  // The two taps pick the first and third slides without the one between them. Removing the pick
  // must therefore leave exactly one slide of three; a pick that ran from the first to the third
  // would leave none. The shape is still there, so this also shows the pick taking over from it.
  strip.tap(0, false, false);
  strip.tap(2, true, false);
  ASSERT_TRUE(strip.isPickedPanel());
  ASSERT_TRUE(ui.waitFor("show-picked-panel"));
  ui.screenshot("show-panel-picked");
  EXPECT_EQ(ui.text("show-side-panel-heading"), strip.pickedTitle());
  EXPECT_EQ(ui.value("show-picked-remove"), "") ;
  ui.click("show-picked-remove");
  EXPECT_TRUE(ui.waitUntil([&] { return editor.show().slides_size() == 1; }));
}

TEST_F(SidePanelTest, WithNoSlideToStyleTheBackgroundRowSaysHowToPickOne) {
  showPanel();
  // The controls are seen first, so that their absence later can be put down to the change of
  // state.
  ASSERT_TRUE(ui.waitFor("show-slide-fill-custom-button"));
  EXPECT_FALSE(ui.exists("show-style-note"));
  // No current slide, and no words read to place a caret in: nothing says which slide to style.
  editor.currentSlide = -1;
  editor.wordsState = ShowWordsState::unread;
  ASSERT_TRUE(ui.waitForText("show-style-note", ShowStyles::slidePickNote));
  EXPECT_FALSE(ui.exists("show-slide-fill-custom-button"));
  ui.screenshot("show-panel-style-note");
  // Both values are put back, and the fill controls must return without the panel being opened
  // again.
  editor.currentSlide = 1;
  editor.wordsState = ShowWordsState::editable;
  ASSERT_TRUE(ui.waitFor("show-slide-fill-custom-button"));
  EXPECT_FALSE(ui.exists("show-style-note"));
}

TEST_F(SidePanelTest, TheScopeSwitchTurnsToTheDeckWithItsThemeAndStyles) {
  showPanel();
  ui.click("show-editor-style-scope-deck");
  ASSERT_TRUE(ui.waitFor("show-deck-sections"));
  EXPECT_EQ(editor.styleScope(), ShowStyleScope::deck);
  EXPECT_EQ(ui.text("show-editor-theme"), "Library default");
  // The reset is offered only once the show sets a style of its own, which the size picked below
  // brings about.
  EXPECT_FALSE(ui.exists("show-deck-reset"));
  EXPECT_TRUE(ui.exists("show-editor-style-font"));
  ui.click("show-editor-style-size");
  ASSERT_TRUE(ui.waitFor("show-chip-menu-size"));
  ui.screenshot("show-panel-chip-menu");
  const auto sizes = ShowStyles::sizePresets;
  ASSERT_FALSE(sizes.empty());
  // A menu line's id ends in the choice's own id, so the preset list is enough to find the line.
  // Picking it also closes the menu, which the next check waits for.
  ui.click("show-chip-choice-" + sizes.back().id);
  EXPECT_TRUE(ui.waitForGone("show-chip-menu-size"));
  EXPECT_TRUE(ui.waitFor("show-deck-reset")) << "the size is set on the show now";
  ui.screenshot("show-panel-deck");
  ui.click("show-editor-style-scope-slide");
  ASSERT_TRUE(ui.waitFor("show-slide-sections"));
  ui.screenshot("show-panel-back-to-slide");
}

// Uses a preset and then a colour outside the presets to see both states of the custom swatch.
TEST_F(SidePanelTest, AFillPresetGoesToTheSlideAndRingsOnlyItsSwatch) {
  showPanel();
  const auto presets = editor.styles.backgroundPresets();
  ASSERT_GE(presets.size(), 2U);
  const QString first = "show-slide-fill-" + presets[0].id;
  EXPECT_FALSE(ui.isSelected("show-slide-fill-custom-button"));
  ui.click(first);
  EXPECT_EQ(nextUndo(), "Edit style");
  // The show takes the edit in some time after the click, so its styles are polled and not read
  // once. The background is the first of the style items.
  EXPECT_TRUE(ui.waitUntil([&] {
    const auto items = editor.styles.styleItems({});
    return items.front().overridden && items.front().value == presets[0].id;
  }));
  EXPECT_FALSE(ui.isSelected("show-slide-fill-custom-button"));

  // A colour of no preset rings the custom swatch.
  ASSERT_TRUE(editor.styles.setStyle(ShowStyleKey::background, "#123456FF", ShowStyleTarget::slide(0)));
  // This colour is set through the model, so the ring has to follow the show and not a click in
  // the panel.
  EXPECT_TRUE(ui.waitUntil([&] { return ui.isSelected("show-slide-fill-custom-button"); }));
}

TEST_F(SidePanelTest, ATransitionRowSaysTheDeckGivesItUntilTheSlideHasItsOwn) {
  showPanel();
  // The driver joins the texts inside a row with commas, so the "· deck" in the middle is a text
  // of its own. It disappears once the slide has its own transition.
  EXPECT_EQ(ui.text("show-slide-transition-row"), "Blend, · deck, ▾");
  ui.click("show-slide-transition-row");
  ASSERT_TRUE(ui.waitFor("show-slide-transition-panel"));
  // There is nothing to remove while the transition comes from the deck.
  EXPECT_FALSE(ui.exists("show-slide-transition-remove"));
  ASSERT_TRUE(stage.pickTransition({.effect = TransitionEffect::push}));
  EXPECT_TRUE(ui.waitForText("show-slide-transition-row", "Push, ▾"));
  // Removing the slide's own transition brings the deck's back, and not an empty row.
  ui.click("show-slide-transition-remove");
  EXPECT_TRUE(ui.waitForText("show-slide-transition-row", "Blend, · deck, ▾"));
}

TEST_F(SidePanelTest, TheElementPanelWritesAShapesFillBoxAndOrder) {
  showPanel();
  inserted(ShowStageInsertKind::shape);
  ASSERT_TRUE(ui.waitFor("show-element-panel"));
  const auto fills = stage.shapeFills();
  ASSERT_FALSE(fills.empty());
  ui.click("show-element-fill-" + fills.back().id);
  // Two waits, because the stage's value and the ring on the swatch are separate results of the
  // click: the first shows that the edit arrived, the second that the panel followed it.
  EXPECT_TRUE(ui.waitUntil([&] { return stage.panel().selected->fill == fills.back().id; }));
  EXPECT_TRUE(ui.waitUntil([&] { return ui.isSelected("show-element-fill-" + fills.back().id); }));

  ui.click("show-element-box");
  ui.fill("show-element-box-x-field", "50%").press(Qt::Key_Return);
  // The percent sign is dropped on reading: "50%" becomes 50, the first number of the box.
  EXPECT_TRUE(ui.waitUntil([&] { return stage.panel().selected->box.front() == 50; }));
  EXPECT_EQ(nextUndo(), "Move box");
  // The Box section stays open through the new values of the same box.
  EXPECT_TRUE(ui.exists("show-element-box-w"));
  ui.screenshot("show-panel-shape");

  // The shape is on top: it can only go back, and stays selected when it has.
  EXPECT_FALSE(ui.isEnabled("show-element-arrange-front"));
  EXPECT_FALSE(ui.isEnabled("show-element-arrange-forward"));
  ui.click("show-element-arrange-back");
  EXPECT_EQ(nextUndo(), "Send to back");
  // Once at the back, the shape has its buttons the other way round: it can come forward and can
  // go back no further.
  EXPECT_TRUE(ui.waitUntil([&] { return ui.isEnabled("show-element-arrange-front"); }));
  EXPECT_FALSE(ui.isEnabled("show-element-arrange-back"));
}

TEST_F(SidePanelTest, ALinkTypedAndLeftIsOneEdit) {
  showPanel();
  inserted(ShowStageInsertKind::qr);
  ASSERT_TRUE(ui.waitFor("show-element-url"));
  // The number of undo steps before the edit. The tests compare it with a later count to see how
  // many steps an action made.
  const auto before = depth();
  ui.fill("show-element-url", "https://example.org/give");
  // Leaving the field hands the link over.
  ui.press(Qt::Key_Tab);
  // The link is waited for before the steps are counted, so the count cannot be taken before the
  // edit has arrived.
  EXPECT_TRUE(ui.waitUntil([&] { return stage.panel().selected->url == "https://example.org/give"; }));
  EXPECT_EQ(depth(), before + 1);
  EXPECT_EQ(nextUndo(), "Edit element");
}

// A press on a row in the list must select the very box that the row stands for, so the selection
// is compared by element number and not just by size.
TEST_F(SidePanelTest, OnThisSlideListsTheBoxesAndSelectsOne) {
  showPanel();
  ASSERT_TRUE(ui.waitFor("show-on-this-slide"));
  ASSERT_FALSE(stage.panel().rows.empty());
  const std::uint32_t element = stage.panel().rows.front().element;
  ui.click(QString("show-element-row-%1").arg(element));
  EXPECT_TRUE(ui.waitFor("show-element-panel"));
  ASSERT_EQ(stage.selection().size(), 1U);
  EXPECT_EQ(stage.selection().front().element, element);
}

// German writes a decimal comma, so text made with the default locale would read "0,73". The
// second value shows that two decimals are kept: 0.5 becomes "0.50".
TEST(VolumeText, IsWrittenWithAPointWhateverTheLocale) {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German));
  EXPECT_EQ(volumeValueText(0.73), "0.73");
  EXPECT_EQ(volumeValueText(0.5), "0.50");
  // The default locale belongs to the whole process, so it is put back for the tests that run
  // afterwards.
  QLocale::setDefault(before);
}

}  // namespace
}  // namespace qlm

namespace qlm {
namespace {

using namespace qlm_test;

// Reads the text look through an object of the test's own. What it finds therefore comes from the
// stage, and not from the copy that the inspector on screen keeps.
class TextInspectorTest : public SidePanelTest {
 protected:
  // A look of its own over the same stage, read afresh.
  ShowTextBarLook& look() {
    look_.read();
    return look_;
  }
  ShowTextBarLook look_{stage};
};

TEST_F(TextInspectorTest, StylesATextBoxAndSummarisesItsEffects) {
  showPanel();
  // The slide's own words.
  ASSERT_EQ(stage.panel().rows.size(), 1U);
  // Selecting the box through the stage is enough to turn the panel to its text controls.
  ASSERT_TRUE(stage.selectElement(stage.panel().rows.front().element));
  ASSERT_TRUE(ui.waitFor("show-text-inspector"));
  EXPECT_TRUE(ui.exists("show-editor-text-bar"));
  EXPECT_TRUE(ui.exists("show-text-level-body"));
  EXPECT_TRUE(ui.exists("show-segment-on")) << "the too-long choice";

  ui.click("show-editor-format-bold");
  // First the stage has to report bold, then the button has to show it.
  EXPECT_TRUE(ui.waitUntil([&] { return stage.barIsOn(ShowTextToggle::bold); }));
  EXPECT_TRUE(ui.waitUntil([&] { return ui.isSelected("show-editor-format-bold"); }));

  ui.click("show-text-highlight");
  ASSERT_TRUE(ui.waitFor("show-text-highlight-none"));
  ui.screenshot("show-panel-highlight-menu");
  // Escape leaves the menu without picking a colour.
  ui.press(Qt::Key_Escape);
  EXPECT_TRUE(ui.waitForGone("show-text-highlight-none"));

  // The summary stands in the heading, so it can be read while the effects are still folded away.
  EXPECT_EQ(ui.text("show-text-effects"), "Effects, None");
  ui.click("show-text-effects");
  ASSERT_TRUE(ui.waitFor("show-text-shadow-action"));
  ui.screenshot("show-panel-text");
  ui.click("show-text-shadow-action");
  // look() reads the stage again on each poll; a look read once before the wait would go on
  // reporting no shadow.
  EXPECT_TRUE(ui.waitUntil([&] { return look().shadowSection().isPresent(); }));
}

// A clock is styled by the same inspector as a text box, less the rows that do not apply to it.
// Its own time row stands beside the shared ones.
TEST_F(TextInspectorTest, AClockHasNoLevelsAndNoTooLong) {
  showPanel();
  inserted(ShowStageInsertKind::clock);
  ASSERT_TRUE(ui.waitFor("show-text-inspector"));
  EXPECT_FALSE(ui.exists("show-text-level-body"));
  EXPECT_TRUE(ui.exists("show-element-clock-time-off"));
  EXPECT_FALSE(ui.exists("show-segment-on"));
}

}  // namespace
}  // namespace qlm

namespace qlm {
namespace {

using namespace qlm_test;

using ElementBlockTest = SidePanelTest;

// The second insert takes over the selection, so the rows of the QR code have to give way to those
// of the lower third.
TEST_F(ElementBlockTest, AQrCodeAndALowerThirdShowTheirOwnRows) {
  showPanel();
  inserted(ShowStageInsertKind::qr);
  ASSERT_TRUE(ui.waitFor("show-element-qr-size"));
  EXPECT_TRUE(ui.exists("show-element-qr-align"));
  EXPECT_FALSE(ui.exists("show-element-lowerThird-band"));

  inserted(ShowStageInsertKind::lowerThird);
  ASSERT_TRUE(ui.waitFor("show-element-lowerThird-align"));
  ASSERT_TRUE(ui.waitFor("show-element-lowerThird-band"));
  EXPECT_FALSE(ui.exists("show-element-qr-size"));
  ui.screenshot("show-panel-lower-third");
}

TEST_F(ElementBlockTest, ACountdownSaysWhyALengthIsRefusedUntilOneIsTaken) {
  // The engine makes the timer first and the box is then tied to it by its id. Its 120000 ms are
  // two minutes.
  const auto timer = engine.call<pb::SetCountdownRequest>("length_ms: 120000 name: 'Prayer'").timer();
  showPanel();
  ASSERT_TRUE(stage.insert(ShowStageInsertKind::countdown, std::nullopt, timer));
  ASSERT_TRUE(ui.waitFor("show-countdown-inspector"));
  ASSERT_TRUE(ui.waitForText("show-element-countdown", "Prayer"));
  EXPECT_TRUE(ui.isSelected("show-segment-length"));
  EXPECT_TRUE(ui.isSelected("show-segment-1")) << "m:ss, and Hold 0:00";

  // Text that is not a length has to leave a notice, and the notice has to stay until a length is
  // accepted.
  ui.fill("show-element-countdown-value", "soon").press(Qt::Key_Return);
  ASSERT_TRUE(ui.waitFor("show-element-countdown-notice"));
  ui.screenshot("show-panel-countdown-refused");
  ui.fill("show-element-countdown-value", "5 min").press(Qt::Key_Return);
  EXPECT_TRUE(ui.waitForGone("show-element-countdown-notice"));
  // The editor's countdowns are read again here, so that the length below is the one the engine
  // holds now.
  editor.countdowns.readCountdowns(QDateTime::currentDateTime());
  // Five minutes are 300 seconds, which is 300,000,000,000 ns.
  EXPECT_EQ(editor.liveCountdowns().at(timer).lengthNs, std::optional<std::uint64_t>(300'000'000'000ULL));
}

}  // namespace
}  // namespace qlm

namespace qlm {
namespace {

using namespace qlm_test;

using SlideBlocksTest = SidePanelTest;

TEST_F(SlideBlocksTest, ATypedBandColourIsOneEditOnReturnAndNoneUntilThen) {
  inserted(ShowStageInsertKind::lowerThird);
  // With the selection cleared, the band is changed through the slide's block list and not through
  // the element panel.
  stage.clearSelection();
  ui.show(showSlideBlocksView(editor, 0, std::nullopt), {400, 600});
  ASSERT_TRUE(ui.waitFor("show-editor-block-lowerThird"));
  ui.click("show-editor-block-lowerThird");
  ASSERT_TRUE(ui.waitFor("show-block-popover-lowerThird"));
  ASSERT_TRUE(ui.waitFor("show-editor-block-band-custom"));
  ui.screenshot("show-blocks-popover");
  ui.click("show-editor-block-band-custom");
  ui.screenshot("show-blocks-custom");
  // Opening the custom colour adds a second widget with the same id. Index 1 below picks that
  // second one, the field that takes the text.
  ASSERT_TRUE(ui.waitUntil([&] { return ui.count("show-editor-block-band-custom") == 2; }));

  const auto before = depth();
  // Reads the band's setting from the model at each call; it is empty when the element has no such
  // setting.
  const auto band = [&] { return editor.blocks.elementSetting(0, stage.panel().rows.front().element, "band"); };
  ui.fill(Target(QString("show-editor-block-band-custom"), 1), "#123456");
  // "#123456" is already a whole colour, and typing "80" makes it "#12345680", another one.
  // Sending each readable text would make two edits, where exactly one is expected on Return.
  ui.type("80");
  // Gives an edit sent too early the time to show up; without it the count could pass simply by
  // being read too soon.
  ui.settle();
  EXPECT_EQ(depth(), before) << "nothing is sent while the colour is typed";
  ui.press(Qt::Key_Return);
  EXPECT_TRUE(ui.waitUntil([&] { return depth() == before + 1; }));
  ASSERT_TRUE(band());
  EXPECT_EQ(band()->value.toUpper(), "#12345680");

  // Text that reads as no colour sends nothing.
  ui.fill(Target(QString("show-editor-block-band-custom"), 1), "#12").press(Qt::Key_Return);
  // Nothing will change here that could be waited for, so the test lets the work settle and then
  // sees that the count stood still.
  ui.settle();
  EXPECT_EQ(depth(), before + 1);
}

}  // namespace
}  // namespace qlm

namespace qlm {
namespace {

using namespace qlm_test;

// Adds a picture to the library for each test. The member is set up after the base class, so the
// engine is already running when the picture is made in its folder.
class PanelMediaTest : public SidePanelTest {
 protected:
  const std::uint64_t picture = add_media(engine, make_picture(engine.folder() / "red.png", "red"));
};

TEST_F(PanelMediaTest, AVolumeDragIsOneEditAtItsEnd) {
  const std::uint64_t film = add_media(engine, make_video(engine.folder() / "film.mp4", {.colours = {"red"}}));
  showPanel();
  ASSERT_TRUE(stage.insert(ShowStageInsertKind::media, MediaPick{film, pb::MediaItem::MEDIA_KIND_VIDEO}));
  ASSERT_TRUE(ui.waitFor("show-video-volume"));
  EXPECT_TRUE(ui.exists("show-video-clip"));
  // Fitting applies to media in general, and a video has rows of its own as well, so the row could
  // easily turn up twice.
  EXPECT_EQ(ui.count("show-segment-cover"), 1) << "the fit row shows once, with the video's rows";
  const auto before = depth();
  // A copy of the volume before the drag, as the panel's own value will have changed by the time
  // they are compared.
  const float start = *stage.panel().selected->volume;
  // The press lands in the middle and the drag goes left in two moves, so an edit for each move
  // would show up as more than one step.
  ui.mouseDown(Target("show-video-volume").at(0.5, 0.5));
  ui.hover(Target("show-video-volume").at(0.3, 0.5));
  ui.hover(Target("show-video-volume").at(0.1, 0.5));
  // Lets an edit made during the drag arrive before the count is taken.
  ui.settle();
  EXPECT_EQ(depth(), before) << "nothing is written while the slider is dragged";
  ui.mouseUp();
  EXPECT_TRUE(ui.waitUntil([&] { return depth() == before + 1; }));
  // Only the direction is checked, not the exact volume, which would depend on how the slider
  // turns a position into a value.
  EXPECT_LT(*stage.panel().selected->volume, start);
  EXPECT_EQ(nextUndo(), "Edit element");
  ui.screenshot("show-panel-video");
}

TEST_F(PanelMediaTest, AFillDragIsOneStepAndAPictureBackgroundShowsItsRows) {
  showPanel();
  // A drag in the custom colour's square is one undo step, however many colours it passes.
  ui.click("show-slide-fill-custom-button");
  ASSERT_TRUE(ui.waitFor("show-colour-picker-square"));
  const auto before = depth();
  ui.mouseDown(Target("show-colour-picker-square").at(0.2, 0.2));
  // Four moves after the press give the picker several colours within one drag. They must still
  // add up to a single step to undo.
  for (const double step : {0.3, 0.4, 0.5, 0.6}) ui.hover(Target("show-colour-picker-square").at(step, step));
  ui.mouseUp();
  EXPECT_TRUE(ui.waitUntil([&] { return depth() == before + 1; })) << depth() - before << refusals.size();
  EXPECT_TRUE(ui.waitUntil([&] { return ui.isSelected("show-slide-fill-custom-button"); }));
  ui.screenshot("show-panel-custom-fill");
  ui.press(Qt::Key_Escape);
  EXPECT_TRUE(ui.waitForGone("show-colour-picker-square"));

  // From here on the slide has a picture for its background, which replaces the colour's controls
  // with rows for the picture.
  ASSERT_TRUE(stage.pickMedia({picture, pb::MediaItem::MEDIA_KIND_IMAGE}));
  ASSERT_TRUE(ui.waitFor("show-slide-background-name"));
  EXPECT_EQ(ui.text("show-slide-background-name"), "red, ▾");
  EXPECT_TRUE(ui.exists("show-element-use-as-element"));
  EXPECT_TRUE(ui.exists("show-element-row-background"));
  // Once the picture is removed, the row offers to add one again.
  ui.click("show-slide-background-remove");
  EXPECT_TRUE(ui.waitFor("show-slide-background-add"));
}

}  // namespace
}  // namespace qlm

namespace qlm {
namespace {

using namespace qlm_test;

TEST_F(SlideBlocksTest, ACountdownRowReadsItsTimerAndItsMenuStepsAndChangesIt) {
  const auto timer = engine.call<pb::SetCountdownRequest>("length_ms: 120000 name: 'Prayer'").timer();
  ASSERT_TRUE(stage.insert(ShowStageInsertKind::countdown, std::nullopt, timer));
  stage.clearSelection();
  // The timers are read before the view is shown, so that the row has a length to display: 120000
  // ms reads as "2:00 left".
  editor.countdowns.readCountdowns(QDateTime::currentDateTime());
  ui.show(showSlideBlocksView(editor, 0, std::nullopt), {420, 600});
  ASSERT_TRUE(ui.waitFor("show-editor-block-countdown"));
  EXPECT_TRUE(ui.waitForText("show-editor-block-countdown-reading", "2:00 left"));

  ui.click("show-editor-block-countdown");
  ASSERT_TRUE(ui.waitFor("show-editor-countdown-menu"));
  EXPECT_TRUE(ui.waitForText("show-editor-countdown-at-zero", "At zero, Hold 0:00 ›"));
  // A press steps to the next choice in place, with no further menu: from Hold to Hide. The
  // engine's timer must change along with the words.
  ui.click("show-editor-countdown-at-zero");
  EXPECT_TRUE(ui.waitForText("show-editor-countdown-at-zero", "At zero, Hide ›"));
  EXPECT_EQ(editor.liveCountdowns().at(timer).atZero, pb::COUNTDOWN_AT_ZERO_HIDE);

  ui.click("show-editor-countdown-change");
  ASSERT_TRUE(ui.waitFor("show-editor-countdown-value"));
  ui.fill("show-editor-countdown-value", "soon").press(Qt::Key_Return);
  ASSERT_TRUE(ui.waitFor("show-editor-countdown-notice"));
  ui.screenshot("show-blocks-countdown-change");
  // A bare number is taken as minutes, so "5" gives the 300 seconds checked below. The entry
  // closes once the length is accepted.
  ui.fill("show-editor-countdown-value", "5").press(Qt::Key_Return);
  EXPECT_TRUE(ui.waitForGone("show-editor-countdown-change"));
  editor.countdowns.readCountdowns(QDateTime::currentDateTime());
  EXPECT_EQ(editor.liveCountdowns().at(timer).lengthNs, std::optional<std::uint64_t>(300'000'000'000ULL));
}

}  // namespace
}  // namespace qlm

namespace qlm {
namespace {

using namespace qlm_test;

TEST_F(SidePanelTest, TidyingASlideWithAShapeIsRefusedUntilTheSlideChanges) {
  // The shape is what makes the tidying refused. Its selection is then cleared, so that the panel
  // shows the slide's sections, where the button is.
  inserted(ShowStageInsertKind::shape);
  stage.clearSelection();
  showPanel();
  ASSERT_TRUE(ui.waitFor("show-slide-tidy"));
  ui.click("show-slide-tidy");
  ASSERT_TRUE(ui.waitFor("show-slide-tidy-refused"));
  EXPECT_EQ(ui.text("show-slide-tidy-refused"), ShowBlocks::tidyRefused);
  ui.screenshot("show-panel-tidy-refused");
  // The refusal belongs to the slide it was given for, so it must not stay up beside another one.
  editor.currentSlide = 1;
  EXPECT_TRUE(ui.waitForGone("show-slide-tidy-refused"));
}

TEST_F(SidePanelTest, TheDeckResetClearsOnlyWhatTheShowSetsItself) {
  // The deck gets a colour of its own before the panel opens, which is what makes the reset
  // appear.
  ASSERT_TRUE(editor.styles.setStyle(ShowStyleKey::background, "#123456FF", ShowStyleTarget::deck));
  showPanel();
  ui.click("show-editor-style-scope-deck");
  ASSERT_TRUE(ui.waitFor("show-deck-reset"));
  ui.screenshot("show-panel-deck-reset");
  ui.click("show-deck-reset");
  EXPECT_TRUE(ui.waitForGone("show-deck-reset"));
  // The reset is an edit of the styles like the others and can be undone as one.
  EXPECT_EQ(nextUndo(), "Edit style");
  EXPECT_TRUE(std::ranges::none_of(editor.styles.styleItems({}), &ShowStyleItem::overridden));
}

TEST_F(SidePanelTest, TheNoteGrowsWithWhatIsTypedAsOneStep) {
  showPanel();
  ASSERT_TRUE(ui.waitFor("show-canvas-note"));
  // The height while the note is empty, to compare with the height once it holds two lines.
  const int height = ui.rect("show-canvas-note").height();
  const auto before = depth();
  // Shift with Return breaks the line inside the note, which the "\n" in the expected text
  // confirms.
  ui.click("show-canvas-note").type("Band: start softly").press(Qt::SHIFT | Qt::Key_Return).type("then the choir");
  EXPECT_TRUE(ui.waitUntil([&] { return ui.rect("show-canvas-note").height() > height; }));
  EXPECT_TRUE(ui.waitUntil([&] { return editor.notes.slideNote(0) == "Band: start softly\nthen the choir"; }));
  // Two stretches of typing with a line break between them still make one undo step. The note is
  // waited for first, so all of the text has arrived when the steps are counted.
  EXPECT_EQ(depth(), before + 1);
  ui.screenshot("show-panel-note");
}

}  // namespace
}  // namespace qlm

namespace qlm {
namespace {

using namespace qlm_test;

TEST_F(SidePanelTest, TheLayoutPanelDrawsEachLayoutAndSetsThePickedOne) {
  // Registered before the panel opens, because the layout pictures asked for on opening are drawn
  // through it.
  PreviewBackend::registerWith(core);
  showPanel();
  ASSERT_TRUE(ui.waitFor("show-slide-layout-row"));
  ui.click("show-slide-layout-row");
  ASSERT_TRUE(ui.waitFor("show-layout-panel"));
  EXPECT_TRUE(ui.exists("show-editor-layout-hint"));
  const auto choices = editor.layouts.layoutChoices(0);
  ASSERT_GE(choices.size(), 2U);
  EXPECT_TRUE(ui.waitUntil([&] { return editor.layoutPreviews().png(0, choices.back().id).has_value(); }))
      << "the pictures are drawn when the panel opens";
  // Takes a layout that is not the current one, since picking the current one would prove nothing.
  // The result points into the local list of choices, which has to live until the last use below.
  const auto other = std::ranges::find_if(choices, [](const ShowLayoutChoice& choice) { return !choice.isCurrent; });
  ASSERT_NE(other, choices.end());
  ui.click("show-editor-layout-" + other->id);
  EXPECT_TRUE(ui.waitUntil([&] { return ui.isSelected("show-editor-layout-" + other->id); }));
  EXPECT_EQ(nextUndo(), ShowLayouts::editLabel);
  ui.screenshot("show-panel-layouts");
}

}  // namespace
}  // namespace qlm

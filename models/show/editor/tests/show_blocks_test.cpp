/*
 * Checks how blocks and slides enter a show through the slash menu, the pickers and the new-slide
 * items, and how their settings are then changed, swapped and removed. The tests act through the
 * editor and read the outcome back from its own view, from the show the engine stores, or from
 * both. A call that has nothing to do answers false and leaves the refusals list empty, while an
 * edit the engine turns down adds an entry there. Slides count from 0, and a caret is an offset
 * into the words text.
 */
#include "models/live/countdown/countdown_change_model.h"
#include "models/live/countdown/countdown_picker_model.h"
#include "models/media/media_picker_model.h"
#include "models/show/editor/tests/show_editor_fixture.h"
#include "tests/support/engine/sample_service.h"
#include "tests/support/media_fixtures.h"

namespace qlm {
namespace {

using namespace qlm_test;

class ShowBlocksTest : public ShowEditorTest {
 protected:
  ShowBlocksTest() { EXPECT_TRUE(editor.words.setWordsText("Welcome\nall\n\nLet us pray")); }

  // Where each line of the words starts.
  int lineStart(int line) const { return OneText::startOfLine(editor.wordsText(), line); }

  // Keeps just the items that carry a reason, so an empty map means that everything in the menu is
  // offered at that caret.
  std::map<ShowInsertKind, QString> refusedAt(int caret) {
    std::map<ShowInsertKind, QString> refused;
    for (const ShowInsertItem& item : editor.inserts.insertItems(caret))
      if (item.disabledReason) refused[item.kind] = *item.disabledReason;
    return refused;
  }

  std::vector<ShowBlockKind> footAndBands(int slide) const {
    std::vector<ShowBlockKind> kinds;
    for (const ShowPlacedRow& row : editor.blocks.placedRows(slide)) kinds.push_back(row.row.kind);
    return kinds;
  }

  const QString held = ShowInserts::heldReason;
  const QString noSlide = ShowInserts::noSlideReason;
};

TEST_F(ShowBlocksTest, SlashOffersAndRefusesAsWritten) {
  ShowInserts& inserts = editor.inserts;
  EXPECT_TRUE(ShowInserts::isInsertKey("/", Qt::ShiftModifier));
  for (const auto held : {Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier})
    EXPECT_FALSE(ShowInserts::isInsertKey("/", held));

  // "/" opens only where nothing but blanks stand before the caret.
  EXPECT_TRUE(inserts.slashOpensInsertMenu(lineStart(1)));
  EXPECT_FALSE(inserts.slashOpensInsertMenu(lineStart(1) + 2));
  const int pending = lineStart(5);
  EXPECT_TRUE(inserts.slashOpensInsertMenu(pending));

  EXPECT_EQ(
      refusedAt(lineStart(0)),
      (std::map<ShowInsertKind, QString>{{ShowInsertKind::slideBreak, ShowInserts::startsSlideReason}}));
  EXPECT_EQ(refusedAt(lineStart(1)), (std::map<ShowInsertKind, QString>{}));
  // A line not yet a slide takes only what makes a slide of its own.
  const std::map<ShowInsertKind, QString> onPending{{ShowInsertKind::slideBreak, noSlide},
                                                    {ShowInsertKind::transition, noSlide},
                                                    {ShowInsertKind::lowerThird, noSlide},
                                                    {ShowInsertKind::qr, noSlide},
                                                    {ShowInsertKind::countdown, noSlide}};
  EXPECT_EQ(refusedAt(pending), onPending);

  ASSERT_TRUE(inserts.insertPicked(ShowInsertKind::transition, lineStart(1), std::nullopt, 0));
  ASSERT_TRUE(inserts.insertPicked(ShowInsertKind::qr, lineStart(1), std::nullopt, 0));
  EXPECT_EQ(editor.openedBlock(), (ShowOpenedBlock{0, ShowBlockKind::qr}));
  // The slide now has its one transition and its one QR code, so those two are refused, while the
  // lower third and the countdown stay on offer.
  EXPECT_EQ(refusedAt(lineStart(1)), (std::map<ShowInsertKind, QString>{{ShowInsertKind::transition, held},
                                                                        {ShowInsertKind::qr, held}}));
  // A second transition is refused before anything is sent.
  EXPECT_FALSE(inserts.insertBlock(ShowInsertKind::transition, 0, std::nullopt, 0, 1));
  const pb::Transition transition = stored().slides(0).transition();
  EXPECT_EQ(transition.kind(), pb::Transition::TRANSITION_KIND_DISSOLVE);
  EXPECT_EQ(transition.duration_ns(), 500'000'000U);
  // Both sit between the two lines, where the caret was.
  ASSERT_EQ(editor.blocks.rowBands().size(), 1U);
  EXPECT_EQ(editor.blocks.rowBands()[0].aboveLine, 1);
  EXPECT_EQ(editor.blocks.bandRows(0, 1).size(), 2U);
  EXPECT_EQ(lastStep(), "Add block");

  ShowInsertMenu menu(lineStart(1), inserts.insertItems(lineStart(1)));
  EXPECT_EQ(menu.selected, ShowInsertKind::text);
  // The answer says whether anything still matches: "vid" leaves one item, and "zz" typed after it
  // matches none. Deleting answers false once the query is empty, as there is no letter left to
  // take.
  EXPECT_TRUE(menu.type("vid"));
  ASSERT_EQ(menu.items().size(), 1U);
  EXPECT_EQ(menu.current()->title, "Video background");
  EXPECT_FALSE(menu.type("zz"));
  EXPECT_TRUE(menu.deleteBackward());
  menu.query.clear();
  EXPECT_FALSE(menu.deleteBackward());
  menu.move(-1);
  EXPECT_EQ(menu.selected, ShowInsertKind::countdown);
  menu.move(1);
  EXPECT_EQ(menu.selected, ShowInsertKind::text);
  EXPECT_TRUE(refusals.empty());
}

TEST_F(ShowBlocksTest, AWordlessMediaSlideAndACountdownComeFromTheRealPickers) {
  const auto picture = add_media(engine, make_picture(engine.folder() / "dawn.png", "orange"));
  auto picker = editor.inserts.insertPicker(ShowInsertKind::image, lineStart(5));
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->title(), "Image");
  picker->reload();
  ASSERT_TRUE(picker->select(picture));
  ASSERT_TRUE(picker->use());
  ASSERT_EQ(stored().slides_size(), 3);
  EXPECT_TRUE(editor.slideBlocks()[2].wordless());
  EXPECT_EQ(editor.blocks.backgroundLine(2), (ShowSlideMediaLine{picture, "dawn", false}));
  EXPECT_EQ(editor.openedBlock(), (ShowOpenedBlock{2, ShowBlockKind::background}));
  EXPECT_EQ(editor.blocks.stripGlyphs(2), (std::vector<ShowStripGlyph>{{"▣", "image background"}}));

  // A countdown lands at the caret's line of the second slide.
  auto countdowns = editor.inserts.countdownPicker(lineStart(4));
  // The form is opened, filled in and then sent. The call to act makes the timer and puts it on
  // the slide in one go, so it has to come last.
  countdowns->openNew();
  countdowns->name = "Offering";
  countdowns->kind = CountdownPickerKind::length;
  countdowns->value = "10 min";
  ASSERT_TRUE(countdowns->act());
  const auto timer = editor.countdowns.countdownTimer(1);
  // Timer 0 counts as none, so having a value does not by itself prove that a countdown was made.
  ASSERT_TRUE(timer && *timer != 0);
  ASSERT_EQ(editor.blocks.footRows(1).size(), 1U);
  // The timer just made is known at once, not "No timer".
  EXPECT_EQ(editor.blocks.footRows(1)[0].title, "Offering");
  EXPECT_EQ(editor.countdowns.countdownBadge(1), "Starts at 10:00 · not running");
  // What happens at zero, the format and the kind change the live timer itself.
  ASSERT_TRUE(editor.countdowns.setCountdownAtZero(1, pb::COUNTDOWN_AT_ZERO_HIDE, clock.wallNow()));
  EXPECT_FALSE(editor.countdowns.setCountdownAtZero(1, pb::COUNTDOWN_AT_ZERO_HIDE, clock.wallNow()));
  ASSERT_TRUE(editor.countdowns.setCountdownFormat(1, pb::COUNTDOWN_FORMAT_MINUTES, clock.wallNow()));
  ASSERT_TRUE(editor.countdowns.setCountdownKind(1, false, clock.wallNow()));
  // Read from the engine's live state and not from the stored show, since these settings belong to
  // the running timer and not to the slide.
  const auto live = engine.call<pb::GetLiveStateRequest>();
  const auto found = std::ranges::find(live.timers(), *timer, &pb::GetLiveStateResponse::LiveTimer::timer);
  ASSERT_NE(found, live.timers().end());
  EXPECT_EQ(found->at_zero(), pb::COUNTDOWN_AT_ZERO_HIDE);
  EXPECT_EQ(found->format(), pb::COUNTDOWN_FORMAT_MINUTES);
  EXPECT_FALSE(editor.liveCountdowns().at(*timer).isLength());

  // Another countdown takes the box's place among the lines.
  const auto other = engine.call<pb::SetCountdownRequest>("length_ms: 120000 name: 'Prayer'").timer();
  // Swapping to the timer already in place counts as done and answers true, unlike the settings
  // above, where an unchanged value answers false. Timer 0 is turned down.
  EXPECT_TRUE(editor.countdowns.swapCountdown(1, *timer));
  EXPECT_FALSE(editor.countdowns.swapCountdown(1, 0));
  auto swap = editor.countdowns.countdownSwapPicker(1);
  swap->reload();
  EXPECT_EQ(swap->selected(), *timer);
  ASSERT_TRUE(swap->use(other));
  EXPECT_EQ(editor.countdowns.countdownTimer(1), other);
  EXPECT_EQ(lastStep(), "Use another countdown");
  // The other timer was made straight through the engine, so the countdowns are read again before
  // the sheet is asked for its title.
  editor.countdowns.readCountdowns(clock.wallNow());
  auto sheet = editor.countdowns.countdownChange(1);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->row.title, "Prayer");
  EXPECT_FALSE(editor.countdowns.countdownChange(0));
  EXPECT_TRUE(refusals.empty());
}

TEST_F(ShowBlocksTest, BlockSettingsChangeTheShowOneStepEach) {
  ASSERT_TRUE(editor.inserts.insertBlock(ShowInsertKind::lowerThird, 0, std::nullopt, 0, std::nullopt));
  ASSERT_TRUE(editor.inserts.insertBlock(ShowInsertKind::qr, 1, std::nullopt, 0, std::nullopt));
  ShowBlocks& blocks = editor.blocks;
  // Typing a name is one step, however many keystrokes.
  ASSERT_TRUE(blocks.setBlock(0, ShowBlockKind::lowerThird, "name", "A"));
  ASSERT_TRUE(blocks.setBlock(0, ShowBlockKind::lowerThird, "name", "Ann"));
  // An unchanged name and an unknown choice both answer false. Choices match by exact letter case,
  // so "Centre" is turned down and "centre" is taken.
  EXPECT_FALSE(blocks.setBlock(0, ShowBlockKind::lowerThird, "name", "Ann"));
  EXPECT_FALSE(blocks.setBlock(0, ShowBlockKind::lowerThird, "align", "Centre"));
  ASSERT_TRUE(blocks.setBlock(0, ShowBlockKind::lowerThird, "align", "centre"));
  const auto row = ShowBlocks::row(ShowBlockKind::lowerThird, editor.slideBlocks()[0]);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->title, "Ann");
  EXPECT_EQ(row->setting("align")->value, "centre");
  // Two steps are on top here, the name and then the alignment. The first undo brings "left" back.
  // The second empties the name at once, without stopping at "A", because "A" and "Ann" were
  // merged.
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(blocks.blockSetting(0, ShowBlockKind::lowerThird, "align")->value, "left");
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(blocks.blockSetting(0, ShowBlockKind::lowerThird, "name")->value, "");

  // A link's letter case matters; a name's does not.
  const std::uint32_t qr = editor.slideBlocks()[1].qr().element_index();
  ASSERT_TRUE(blocks.setElementSetting(1, qr, "url", "https://example.org/Give"));
  EXPECT_TRUE(blocks.setElementSetting(1, qr, "url", "https://example.org/give"));
  EXPECT_EQ(stored().slides(1).elements(int(qr)).qr().url(), "https://example.org/give");
  EXPECT_FALSE(blocks.setElementSetting(1, qr, "size", "huge"));
  ASSERT_TRUE(blocks.setElementSetting(1, qr, "size", "large"));
  EXPECT_EQ(blocks.elementBlockKind(1, qr), ShowBlockKind::qr);

  ASSERT_TRUE(blocks.removeBlock(1, ShowBlockKind::qr));
  EXPECT_FALSE(editor.slideBlocks()[1].has_qr());
  // Stale indices change nothing and report nothing.
  EXPECT_FALSE(blocks.setBlock(7, ShowBlockKind::qr, "url", "x"));
  EXPECT_FALSE(blocks.removeBlock(1, ShowBlockKind::qr));
  EXPECT_FALSE(blocks.setElementSetting(1, 40, "url", "x"));
  EXPECT_TRUE(refusals.empty());
}

TEST_F(ShowBlocksTest, NewSlidesGoAfterTheCurrentOneAndLand) {
  ShowInserts& inserts = editor.inserts;
  // With no current slide there is nothing to copy, so the fourth item appears only once slide 0
  // is current. Its title counts from 1, which makes index 0 "slide 1".
  EXPECT_EQ(inserts.newSlideItems().size(), 3U);
  editor.currentSlide = 0;
  ASSERT_EQ(inserts.newSlideItems().size(), 4U);
  EXPECT_EQ(inserts.newSlideItems()[3].title, "Copy of slide 1");
  EXPECT_EQ(inserts.newSlideItems()[1].identifier(), "show-strip-new-slide-media");

  // A text slide is one step of two edits.
  ASSERT_TRUE(inserts.addSlide(ShowNewSlideKind::text));
  EXPECT_EQ(editor.landing, 1);
  ASSERT_EQ(stored().slides_size(), 3);
  EXPECT_EQ(stored().slides(1).elements_size(), 1);
  EXPECT_EQ(lastStep(), "New slide");
  // One undo takes back the slide and its text box together, so the count goes from 3 to 2.
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(stored().slides_size(), 2);

  const auto picture = add_media(engine, make_picture(engine.folder() / "field.png", "green", 320, 180));
  EXPECT_FALSE(inserts.newMediaSlide({picture, pb::MediaItem::MEDIA_KIND_AUDIO}));
  EXPECT_FALSE(inserts.newMediaSlide({0, pb::MediaItem::MEDIA_KIND_IMAGE}));
  ASSERT_TRUE(inserts.newMediaSlide({picture, pb::MediaItem::MEDIA_KIND_IMAGE}));
  EXPECT_EQ(editor.blocks.backgroundLine(1), (ShowSlideMediaLine{picture, "field", false}));
  EXPECT_EQ(editor.blocks.mediaDetail(picture), "320 × 180");
  // No value means that there is no sound to switch, which is not the same as a switch that is
  // off.
  EXPECT_EQ(editor.blocks.backgroundVideoSound(1), std::nullopt);
  // The slide panel tidies only a slide whose boxes were placed freely.
  EXPECT_EQ(editor.blocks.tidySlide(1), ShowTidyOutcome::failed);
  EXPECT_FALSE(editor.blocks.isPlacedSlide(1));
  // The strip makes the copy; without one there is nothing to copy with.
  EXPECT_FALSE(inserts.addSlide(ShowNewSlideKind::copy));
  EXPECT_FALSE(inserts.addSlide(ShowNewSlideKind::media));
  EXPECT_TRUE(refusals.empty());
}

TEST_F(ShowBlocksTest, TheVideoSoundSwitchFlipsOnlyAVideoBackground) {
  const auto film = add_media(engine, make_video(engine.folder() / "film.mp4", {.sound = steady_tone}));
  ASSERT_TRUE(editor.inserts.newMediaSlide({film, pb::MediaItem::MEDIA_KIND_VIDEO}));
  ASSERT_TRUE(editor.landing.has_value());
  const int slide = *editor.landing;
  // The starting state is read and not assumed, so the test holds whichever way a new video
  // background begins. One press gives the opposite and a second brings it back.
  const auto sound = editor.blocks.backgroundVideoSound(slide);
  ASSERT_TRUE(sound.has_value());
  ASSERT_TRUE(editor.blocks.toggleBackgroundVideoSound(slide));
  EXPECT_EQ(editor.blocks.backgroundVideoSound(slide), !*sound);
  ASSERT_TRUE(editor.blocks.toggleBackgroundVideoSound(slide));
  EXPECT_EQ(editor.blocks.backgroundVideoSound(slide), *sound);
  // A slide without a video background, and one that is not there, have no sound to switch.
  const std::string before = stored().SerializeAsString();
  // Takes whichever of slides 0 and 1 is not the film's. The next call uses slides_size(), the
  // first index past the end.
  EXPECT_FALSE(editor.blocks.toggleBackgroundVideoSound(slide == 0 ? 1 : 0));
  EXPECT_FALSE(editor.blocks.toggleBackgroundVideoSound(stored().slides_size()));
  EXPECT_EQ(stored().SerializeAsString(), before);
  EXPECT_TRUE(refusals.empty());
}

TEST_F(ShowBlocksTest, ARefusedBatchReportsOnceAndAPickerOutlivingItsEditorChangesNothing) {
  ASSERT_TRUE(editor.inserts.insertBlock(ShowInsertKind::qr, 0, std::nullopt, 0, std::nullopt));
  const std::string before = stored().SerializeAsString();
  // A second QR code on the slide: the engine refuses the whole batch.
  EXPECT_FALSE(editor.inserts.insertBlock(ShowInsertKind::qr, 0, std::nullopt, 0, 1));
  EXPECT_EQ(refusals.size(), 1U);
  EXPECT_EQ(stored().SerializeAsString(), before);

  const auto picture = add_media(engine, make_picture(engine.folder() / "late.png"));
  std::unique_ptr<MediaPickerModel> picker;
  std::unique_ptr<CountdownPickerModel> countdowns;
  {
    // This editor lives only to the end of the block, while the two pickers it hands out are owned
    // outside and outlive it.
    ShowEditorModel gone(core, editor.showId());
    ASSERT_TRUE(gone.open());
    picker = gone.inserts.newSlidePicker();
    countdowns = gone.inserts.countdownPicker(0);
  }
  // Listing and selecting still work without the editor. What fails is use, the step that would
  // have changed the show.
  picker->reload();
  ASSERT_TRUE(picker->select(picture));
  EXPECT_FALSE(picker->use());
  countdowns->openNew();
  countdowns->kind = CountdownPickerKind::length;
  countdowns->value = "5 min";
  EXPECT_FALSE(countdowns->act());
  EXPECT_EQ(stored().SerializeAsString(), before);
  EXPECT_EQ(refusals.size(), 1U);
}

// A show the words cannot say: it goes read-only with its sentence, and nothing else changes.
TEST_F(ShowEditorTest, AShowTheWordsCannotSayIsReadOnly) {
  // The text starts by closing one ops and opening the next, so it can follow another op inside
  // the wrapper used below. Cutting its first 8 characters, "} ops { ", leaves the bare op that
  // has to come first.
  const std::string qr =
      "} ops { insert_element { slide_index: 0 element_index: 9 element { qr { url: '{}' frame { w: 0.2 h: "
      "0.2 } size: QR_SIZE_SMALL align: ALIGN_LEFT } } }";
  // A blank line is what separates slides in the words text, so "One", a blank line and "Two"
  // inside one slide would read back as two slides.
  const std::vector<std::pair<std::string, QString>> cases{
      {"set_property { slide_index: 0 element_index: {} path: 'text.content.static' "
       "value { string_value: 'One\\n\\nTwo' } }",
       "Slide 1 has a blank line inside it, so these words can't be edited as One text."},
      {qr.substr(8) + " " + qr,
       "Slide 1 has two blocks of one kind, so these words can't be edited as One text."},
  };
  for (const auto& [ops, sentence] : cases) {
    ShowEditorModel odd(core, blankShow(core));
    odd.onRefusal = recordRefusals();
    ASSERT_TRUE(odd.open());
    ASSERT_TRUE(odd.words.setWordsText("One\nTwo"));
    const std::uint32_t words = odd.slideBlocks()[0].words();
    // Made elsewhere, so the editor hears of it and reads the show again.
    if (ops.starts_with("set")) {
      // Only "{}" is filled in, here with the show and the index of the words element. The other
      // braces belong to the protobuf text.
      engine.call<pb::ApplyEditRequest>("document { show: {} } ops { " + ops + " }", odd.showId(), words);
    } else {
      engine.call<pb::ApplyEditRequest>("document { show: {} } ops { " + ops + " }", odd.showId(), "a", "b");
    }
    // The outside change reaches the editor later, so this has to wait. Checked at once, the words
    // could still be editable.
    ASSERT_TRUE(eventually([&] { return odd.wordsState() == ShowWordsState::readOnly; }))
        << sentence.toStdString();
    EXPECT_EQ(odd.readOnlyLine(), sentence);
    EXPECT_EQ(odd.wordsText(), "");
    // Read-only makes these calls answer false without a report, which is why the refusals list is
    // still empty after both shows.
    EXPECT_FALSE(odd.words.setWordsText("Typed"));
    EXPECT_FALSE(odd.inserts.slashOpensInsertMenu(0));
    EXPECT_FALSE(odd.inserts.slideBreak(0));
    EXPECT_FALSE(odd.words.moveSlideBy(0, 1));
    EXPECT_EQ(odd.show->slides_size(), 1);
  }
  EXPECT_TRUE(refusals.empty());
}

}  // namespace
}  // namespace qlm

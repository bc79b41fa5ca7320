/*
 * Checks the values behind the editor page, mostly as direct calls on literal input: line
 * arithmetic on a text, menu rows, the banner for failed saves, margins, a stored preference and
 * the live chip. The tests on DocumentRequests use the engine fixture instead, because duplicating
 * and trashing need an engine to answer. There, refusals go to recordRefusals(), and the way back
 * from the trash runs through the status strip model.
 */
#include "models/chrome/status_strip_model.h"
#include "models/editor/document_ref.h"
#include "models/editor/live_chip_text.h"
#include "models/editor/one_text.h"
#include "models/editor/page/document_requests.h"
#include "models/editor/page/editor_preferences.h"
#include "models/editor/page/page_metrics.h"
#include "models/editor/page/page_values.h"
#include "models/editor/page/save_failure_banner.h"
#include "platform/clock_text.h"
#include "tests/support/models/model_test.h"

namespace qlm {
namespace {

TEST(OneText, EveryKindOfLineEndingBecomesOneLineFeed) {
  // Both two-character orders count as one ending, so the \n\r after c gives one line feed. The
  // doubled \r\n stays two and keeps the empty line before e.
  EXPECT_EQ(OneText::normalizeLines("a\r\nb\rc\n\rd\r\n\r\ne"), "a\nb\nc\nd\n\ne");
}

TEST(OneText, OffsetsAndLinesAreHeldWithinTheText) {
  const QString text = "ab\n😀\n";
  EXPECT_EQ(OneText::lineOf(text, -4), 0);
  EXPECT_EQ(OneText::lineOf(text, 99), 2);
  EXPECT_EQ(OneText::startOfLine(text, 1), 3);
  EXPECT_EQ(OneText::endOfLine(text, 1), 5);
  // A line past the last gives the length of the text, 3, and not the start of the last line,
  // which is 2.
  EXPECT_EQ(OneText::startOfLine("a\nb", 5), 3);
}

TEST(OneText, AMovedLineTakesTheCaretWithIt) {
  // The caret keeps its column. At column 2 of a line that now starts at 7 it lands on 9; in the
  // next case, column 6 of a line that now starts at 0 gives 6.
  EXPECT_EQ(OneText::moveLine("one\nlonger", 2, 1), (SongLyricsEdit{"longer\none", 9}));
  EXPECT_EQ(OneText::moveLine("one\nlonger", 10, -1), (SongLyricsEdit{"longer\none", 6}));
  for (const auto& [caret, direction] : {std::pair{0, -1}, {5, 1}, {0, 0}})
    EXPECT_FALSE(OneText::moveLine("one\ntwo", caret, direction));
}

// A bar stands for a separator and brackets for a disabled item.
QString spelled(const std::vector<EditorPageMenuItem>& menu) {
  QStringList titles;
  for (const auto& item : menu)
    titles += (item.startsGroup ? "| " : "") + (item.isEnabled ? item.title : u'(' + item.title + u')');
  return titles.join(", ");
}

TEST(EditorPageMenu, GroupsWhatTheHostCanDo) {
  // The history has a redo label but sets only an undo depth, so Redo has to stay disabled and
  // without the label.
  const SongUndoState history{.undoDepth = 2, .nextUndoLabel = "Edit title", .nextRedoLabel = "Stale"};
  EXPECT_EQ(spelled(EditorPageMenu::items(history, {true, true, true}, "Sunday")),
            "Undo Edit title, (Redo), | Open in its own window, Duplicate, Export…, | Remove from Sunday, "
            "| Move to Trash");
  EXPECT_EQ(spelled(EditorPageMenu::items(SongUndoState(), {.exports = true}, {})), "(Undo), (Redo), | Export…");
  // An empty history drops Undo and Redo altogether, while the default SongUndoState above keeps
  // both, disabled. The row that is then first has no separator before it.
  EXPECT_EQ(spelled(EditorPageMenu::items({}, {.managesDocument = true}, "Sunday")), "Remove from Sunday");
}

TEST(EditorPageMenu, RemovesOnlyFromAChosenPlaylistThatHoldsTheDocument) {
  const PlaylistMember song{PlaylistMember::Kind::song, 7};
  ServiceMembership held;
  held.members = {song};
  // An unnamed playlist is called Playlist, so there is still a name to show. Number 0 is no
  // chosen playlist, even with a name, and members match on kind as well as number: passage 7 is
  // not song 7.
  EXPECT_EQ(EditorPageMenu::removesFrom(song, {3, ""}, held), "Playlist");
  EXPECT_FALSE(EditorPageMenu::removesFrom(song, {0, "Sunday"}, held));
  EXPECT_FALSE(EditorPageMenu::removesFrom(PlaylistMember{PlaylistMember::Kind::passage, 7}, {3, ""}, held));
  EXPECT_EQ(EditorPageAddState::derive(true, false, "Add", {}, {3, "Sunday"}).refusal, "Already in Sunday.");
}

TEST(SaveFailureBanner, CountsAppearancesAndKeepsItsReasonThroughARetry) {
  SaveFailureBanner banner;
  banner.observe(pb::SAVE_STATE_FAILED, " disk full\n");
  // A dirty state between two failures neither hides the banner nor adds an appearance, and a
  // failure without a reason keeps the earlier one.
  banner.observe(pb::SAVE_STATE_DIRTY, "");
  banner.observe(pb::SAVE_STATE_FAILED, "");
  EXPECT_EQ(banner, (SaveFailureBanner{true, " disk full\n", 1, 1}));

  // After retry() the next failure counts as a new appearance. The reason is stored as it came,
  // and message() trims it, capitalises it and closes it with a full stop.
  banner.retry();
  banner.observe(pb::SAVE_STATE_FAILED, "");
  EXPECT_EQ(banner.appearances, 2);
  EXPECT_EQ(banner.message(), "Couldn't save the last change. Disk full.");

  banner.observe(pb::SAVE_STATE_SAVED, "");
  EXPECT_FALSE(banner.isShowing);
  EXPECT_EQ(banner.message(), SaveFailureBanner::lead);
}

TEST(EditorPageMetrics, MarginsShrinkWithTheColumnAndTitlesCountWholeCharacters) {
  // Padding stays at 12 up to a width of 320 and at 60 from 560. The midpoint fits a straight line
  // between them: 120 more width gives 24 more padding, so 440 has 36.
  for (const auto& [width, padding] : {std::pair{0, 12}, {320, 12}, {440, 36}, {560, 60}, {1000, 60}})
    EXPECT_EQ(EditorPageMetrics::sidePaddingFor(width), padding);
  // Each e with its combining accent is two units but one character, so these 48 units count as 24
  // and are not long.
  EXPECT_FALSE(EditorPageTitle::isLong(QString("e\u0301").repeated(24)));
  EXPECT_TRUE(EditorPageTitle::isLong(QString("a").repeated(25)));
}

TEST(EditorPreferences, DetailsAreOpenUntilClosedAndThenStaySo) {
  Preferences store;
  // The second object sees what the first one changed, so the choice lives in the store and not in
  // EditorPreferences.
  EditorPreferences(store).toggleDetails();
  EXPECT_FALSE(EditorPreferences(store).detailsOpen());
}

TEST(EditorLiveChip, CountsDownTheSlideLayersVideoOrElseTheBackgrounds) {
  std::vector<LiveLayerSnapshot> layers{{.kind = pb::LAYER_KIND_BACKGROUND}, {.kind = pb::LAYER_KIND_SLIDE}};
  EXPECT_FALSE(EditorLiveChip::text(layers, 0));
  layers[0].playhead = VideoPlayhead{.playing = true, .looping = true};
  EXPECT_EQ(EditorLiveChip::text(layers, 0), "LIVE · ↻");
  // The slide layer's video now takes over from the looping background. It has no end yet, so
  // there is no time to count down.
  layers[1].playhead = VideoPlayhead{.playing = true};
  EXPECT_EQ(EditorLiveChip::text(layers, 0), "LIVE");

  // With the end at 65 s, 11 s are left at 54 s and 10 s at 55 s, so "soon" begins at exactly ten
  // seconds left.
  layers[1].playhead->endNs = 65 * nsPerSecond;
  EXPECT_EQ(EditorLiveChip::text(layers, 0), "LIVE · −1:05");
  EXPECT_FALSE(EditorLiveChip::isSoon(layers, 54 * nsPerSecond));
  EXPECT_TRUE(EditorLiveChip::isSoon(layers, 55 * nsPerSecond));
}

using DocumentRequests = qlm_test::ModelTest;

TEST_F(DocumentRequests, ATrashedCopyComesBackFromTheStatusStrip) {
  const auto original = songRef(add_song(engine, "Doxology"));
  const auto copy = EditorPageDocumentRequests::duplicate(core, original, recordRefusals());
  ASSERT_TRUE(copy && !sameDocument(*copy, original));
  ASSERT_TRUE(EditorPageDocumentRequests::moveToTrash(core, *copy, recordRefusals()));

  StatusStripModel strip(core, clock);
  DocumentTrashUndo undo(core, strip);
  std::uint64_t reopened = 0;
  undo.reopen = [&](const pb::DocumentRef& document) { reopened = documentId(document); };
  // The engine has already moved the copy to the trash, and this call only tells the undo about
  // it. undoTrash() on the strip must then come back through the undo to reach reopen, with the
  // copy's own number.
  undo.trashed(*copy, "Doxology copy");
  EXPECT_TRUE(strip.undoTrash());
  EXPECT_EQ(reopened, copy->song());
}

TEST_F(DocumentRequests, ASongInAPlaylistIsNotTrashed) {
  // The playlist has to hold the song before the move is tried, since that is what makes the
  // engine refuse. The refusal is told once.
  const auto song = add_song(engine, "Doxology");
  add_playlist(engine, "Sunday", {qlm_test::song_item(song)});
  EXPECT_FALSE(EditorPageDocumentRequests::moveToTrash(core, songRef(song), recordRefusals()));
  EXPECT_EQ(refusals.size(), 1U);
}

}  // namespace
}  // namespace qlm

/*
 * Tests edits to the open playlist: adding, moving, grouping, filling and removing items, and what
 * becomes of the selection, the undo history and the noted origin. An edit goes through
 * live.editor, and the selected rows shift to match once the engine's new resolution is in.
 * Selections and moves count item rows, while headings take up rows of the outline too. Where a
 * test selects something between an edit and the next shows, that order is the point.
 */
#include "tests/support/models/live_test.h"

namespace qlm {
namespace {

using qlm_test::eventually;
using qlm_test::group_item;
using qlm_test::placeholder_item;
using Drop = ServiceDropPosition;

class ServiceListEditorTest : public LiveTest {
 protected:
  // The outline row must hold a heading; std::get throws on an item.
  ServiceListSectionNode section(int outlineRow) {
    return std::get<ServiceListSectionNode>(live.outline.serviceRows->at(outlineRow));
  }
  QString originText() { return live.origin.playlistOrigin().value().text(); }
  const RowSet& selected() { return live.selection.selectedRows(); }
};

TEST_F(ServiceListEditorTest, EachEditIsOneNamedUndoStep) {
  open("Sunday", {song("A"), song("B")});
  ASSERT_TRUE(live.editor.addSong(qlm_test::add_song(engine, "C")));
  ASSERT_TRUE(shows("A B C"));
  ASSERT_TRUE(live.editor.moveRow(2, Drop::above(0)));
  ASSERT_TRUE(shows("C A B"));
  live.selection.select({0, 2});
  ASSERT_TRUE(live.editor.addSection());
  ASSERT_TRUE(shows("[Untitled section] C B A"));
  ASSERT_TRUE(live.editor.renameSection(section(0).ref(), " Worship "));
  ASSERT_TRUE(shows("[Worship] C B A"));
  ASSERT_TRUE(live.editor.moveSection(section(0).ref(), Drop::end()));
  ASSERT_TRUE(shows("A [Worship] C B"));
  // C and B went from rows 0 and 1 to 1 and 2; the heading between A and C has no number here.
  EXPECT_EQ(selected(), (RowSet{1, 2}));
  ASSERT_TRUE(live.editor.removeSelectedRows());
  ASSERT_TRUE(shows("A [Worship]"));

  // Undone newest first; the rows beside a label are the list as it was before that edit.
  for (const auto& [label, rows] : {std::pair{"Remove items", "A [Worship] C B"},
                                    {"Move item", "[Worship] C B A"},
                                    {"Rename group", "[Untitled section] C B A"},
                                    {"Add group", "C A B"},
                                    {"Move item", "A B C"},
                                    {"Add song", "A B"}}) {
    EXPECT_EQ(undo(), label);
    EXPECT_TRUE(shows(rows));
  }
  EXPECT_TRUE(refusals.empty());
}

TEST_F(ServiceListEditorTest, AMoveToWhereTheRowAlreadyIsWritesNothing) {
  open("Sunday", {group_item("G", {song("A")}), song("B")});
  // B is already last, and A is already last in G; a write here would leave an undo step that does
  // nothing.
  EXPECT_FALSE(live.editor.moveRow(1, Drop::end()));
  EXPECT_FALSE(live.editor.moveRow(0, Drop::inside({0})));
  EXPECT_FALSE(live.editor.moveSection(section(0).ref(), Drop::above(0)));
  EXPECT_EQ(undo(), "");
  EXPECT_TRUE(shows("[G] A B"));
  EXPECT_TRUE(refusals.empty());
}

TEST_F(ServiceListEditorTest, AnAddLandsAfterTheSelectionAndTakesItOver) {
  open("Sunday", {group_item("G", {song("A")}), song("B")});
  live.selection.select({0});
  // A is inside G, so the spot after it is too, and the new song joins the group.
  ASSERT_TRUE(live.editor.addNewSong(live.selection.insertionAfterSelection()));
  ASSERT_TRUE(shows("[G] A Untitled song B"));
  EXPECT_EQ(section(0).itemCount, 2);
  EXPECT_EQ(selected(), RowSet{1});
  EXPECT_EQ(live.selection.lastAdded(), (AddedRows{1, 1, 1}));
  EXPECT_EQ(live.toast.current()->text(), "Untitled song added");

  // A selection made while the add is on its way is left alone.
  ASSERT_TRUE(live.editor.addPlaceholder(" Sermon ", Drop::above(0)));
  // Row 2 is still B at this moment; Sermon then lands above it and B becomes row 3, taking the
  // selection along.
  live.selection.select({2});
  ASSERT_TRUE(shows("[G] Sermon A Untitled song B"));
  EXPECT_EQ(selected(), RowSet{3});
  EXPECT_EQ(live.toast.current()->text(), "Untitled song added");

  ASSERT_TRUE(live.editor.addNewSong(Drop::above(0), " Be Thou My Vision "));
  ASSERT_TRUE(shows("[G] Be Thou My Vision Sermon A Untitled song B"));
  EXPECT_EQ(live.toast.current()->text(), "Be Thou My Vision added") << "not as an untitled song";
}

TEST_F(ServiceListEditorTest, AHiddenSelectionStillSaysWhereAddsLand) {
  open("Sunday", {song("A"), song("B")});
  live.selection.select({0});
  live.selection.unring();
  for (const auto& [hint, rows] : {std::pair{"x", "A x B"}, {"y", "A x y B"}}) {
    ASSERT_TRUE(live.editor.addPlaceholder(hint, live.selection.insertionAfterSelection()));
    ASSERT_TRUE(shows(rows));
    // The add does not show itself as selected, yet the next one goes after it: y follows x rather
    // than A.
    EXPECT_TRUE(selected().empty());
  }
  live.selection.ringLandingAdd();
  EXPECT_EQ(live.selection.insertionAfterSelection(), Drop::on(4));
}

TEST_F(ServiceListEditorTest, TheSelectionTravelsWithStepsEvenAheadOfTheirResolutions) {
  open("Sunday", {song("A"), song("B"), song("C")});
  live.selection.select({0});
  EXPECT_FALSE(live.editor.stepSelection(ServiceListStep::up));
  ASSERT_TRUE(live.editor.stepSelection(ServiceListStep::down));
  // Sent without waiting for the first step to show. Had the selection stayed on row 0, this would
  // move B down and give "A B C" back.
  ASSERT_TRUE(live.editor.stepSelection(ServiceListStep::down));
  ASSERT_TRUE(shows("B C A"));
  EXPECT_EQ(selected(), RowSet{2});
}

TEST_F(ServiceListEditorTest, FillingAPlaceholderKeepsTheSelectionAndTheOriginOnItsRow) {
  const std::uint64_t sunday = open("Sunday", {song("A"), placeholder_item("Hymn")});
  pb::Event early;
  auto& resolution = *early.mutable_playlist_resolved()->mutable_resolved();
  resolution = engine.call<pb::GetResolvedPlaylistRequest>("playlist: {}", sunday).resolved();
  live.selection.select({1});
  live.origin.noteOrigin(1);
  EXPECT_EQ(originText(), "Sunday");
  EXPECT_FALSE(live.editor.fillPlaceholder(0, song("X")));
  ASSERT_TRUE(live.editor.fillPlaceholder(1, song("B")));

  // A resolution from before the write changes neither.
  resolution.set_revision(live.playlist.revision() + 1);
  // Its revision is made to look new although its rows predate the fill; row 1 is still a
  // placeholder there, so the write stays pending.
  live.apply(early);
  EXPECT_TRUE(live.selection.pendingWrite());
  ASSERT_TRUE(live.playlist.loadResolvedPlaylist(sunday));
  EXPECT_FALSE(live.selection.pendingWrite());
  EXPECT_EQ(selected(), RowSet{1});
  EXPECT_EQ(originText(), "Sunday · item 2");

  ASSERT_TRUE(live.editor.moveRow(1, Drop::above(0)));
  ASSERT_TRUE(shows("B A"));
  EXPECT_EQ(originText(), "Sunday · item 1");
  open("Evening", {song("E")});
  EXPECT_EQ(originText(), "Sunday");
  EXPECT_TRUE(selected().empty());
}

TEST_F(ServiceListEditorTest, TheCueOnAirCannotBeMovedRemovedOrDisplaced) {
  open("Sunday", {song("A"), song("B"), song("C")});
  fire(1);
  EXPECT_FALSE(live.editor.moveRow(1, Drop::end()));
  EXPECT_EQ(live.editor.editHint(), "The cue on air cannot be moved or removed.");
  live.selection.select({0, 1});
  EXPECT_FALSE(live.editor.removeSelectedRows());
  live.selection.select({0, 2});
  // Wrapping gathers A and C in front of B, which would push the cue on air from row 1 to row 2.
  EXPECT_FALSE(live.editor.addSection());

  live.selection.select({0, 1});
  // A and B are neighbours, so B keeps row 1 inside the new section and the edit is allowed.
  ASSERT_TRUE(live.editor.addSection());
  EXPECT_FALSE(live.editor.editHint());
  ASSERT_TRUE(shows("[Untitled section] A B C"));
  EXPECT_EQ(live.editor.takeSectionAwaitingName(), section(0));
  EXPECT_FALSE(live.editor.takeSectionAwaitingName());
}

TEST_F(ServiceListEditorTest, EmptySectionsShowAtOnceUnderFreeNames) {
  open("Sunday", {song("A")});
  ASSERT_TRUE(live.editor.addSection());
  ASSERT_TRUE(live.editor.addSection());
  EXPECT_EQ(describe(live.outline.serviceRows()), "A [Untitled section] [Untitled section 2]");
  EXPECT_EQ(live.editor.takeSectionAwaitingName()->authoredPath, IndexPath{2});
  EXPECT_FALSE(live.editor.addGroup("  "));
  ASSERT_TRUE(live.editor.addGroup(" Notices "));
  // The path is counted with A still in place: A 0, the untitled sections 1 and 2, Notices 3.
  ASSERT_TRUE(live.editor.moveRow(0, Drop::inside({3})));
  EXPECT_TRUE(shows("[Untitled section] [Untitled section 2] [Notices] A"));
}

TEST_F(ServiceListEditorTest, RemovingADocumentPrefersTheRowThatItWasOpenedFrom) {
  const pb::PlaylistItem twice = song("A");
  open("Sunday", {twice, song("B"), twice, song("C")});
  const PlaylistMember member{PlaylistMember::Kind::song, twice.song().song()};
  // Row 1 is B, not this song, so the first row that holds it is the answer.
  EXPECT_EQ(live.playlist.playlistRow(member, 1), 0);
  live.selection.select({2, 3});
  // Row 2 does hold the song and is the one removed; C moves up from row 3 to 2 and stays
  // selected.
  ASSERT_TRUE(live.editor.removeFromPlaylist(member, 2));
  ASSERT_TRUE(shows("A B C"));
  EXPECT_EQ(selected(), RowSet{2});
}

class ScriptureAddTest : public LiveTest {
 protected:
  ScriptureAddTest() : LiveTest(Bibles::bundled) {}

  static pb::ScriptureRef john(int from, int to) {
    return qlm_test::message<pb::ScriptureRef>(
        "translation: 'kjv' book: 43 chapter: 3 from_verse: {} to_verse: {}", from, to);
  }
};

TEST_F(ScriptureAddTest, SeveralReadingsAreAddedTogetherOrNotAtAll) {
  open("Sunday", {});
  // The second range runs backwards, which turns away the valid first reading too; the count of 2
  // below would be 3 otherwise.
  EXPECT_FALSE(live.editor.addScriptures({john(16, 16), john(18, 17)}));
  ASSERT_TRUE(live.editor.addScriptures({john(16, 16), john(17, 18)}));
  ASSERT_TRUE(eventually([&] { return live.playlist.rowCount() == 2; }));
  EXPECT_EQ(live.selection.selectedRows(), (RowSet{0, 1}));
  EXPECT_EQ(live.toast.current()->text(), "2 items added");
}

}  // namespace
}  // namespace qlm

/*
 * Drives the library list against a test engine and checks what it shows: search, paging,
 * selection, the fold of untitled songs, and adding songs. Changes saved in the engine reach a
 * started model in their own time, so the tests wait for them with eventually(), while queries and
 * selection moves are checked at once. The tests at the end check plain text helpers and need no
 * fixture.
 */
#include "models/library/library_view_model.h"

#include "models/library/library_card_text.h"
#include "models/library/library_item_menu.h"
#include "platform/strings.h"
#include "tests/support/engine/large_library.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/models/model_test.h"
#include "tests/support/qt_test.h"

namespace qlm {
namespace {

using namespace qlm_test;

class LibraryTest : public ModelTest {
 protected:
  LibraryTest() { library.onRefusal = recordRefusals(); }

  QString titles() const {
    QStringList listed;
    for (const LibraryRow& row : library.rows()) listed << row.title;
    return listed.join(", ");
  }

  // Saving under an id already in use replaces that song, so the list sees a new title, not a new
  // song.
  void retitle(std::uint64_t id, std::string_view title) {
    pb::Song song = sample_song(title);
    song.set_id(id);
    add_song(engine, song);
  }

  LibraryViewModel library{core};
};

TEST_F(LibraryTest, SearchesByTitleLyricAndMisspelling) {
  library.start();
  EXPECT_EQ(library.placeholder->message(), "No songs in this library yet.");
  add_song(engine, sample_song("Amazing Grace", {"That saved a wretch like me"}));
  add_song(engine, "Be Thou My Vision");
  ASSERT_TRUE(eventually([&] { return titles() == "Amazing Grace, Be Thou My Vision"; }));

  // The word wretch is only in the lyric and amazng lacks a letter, so each query has to find the
  // song in another way.
  for (const char* query : {"amazing", "wretch", "amazng"}) {
    library.setQuery(query);
    EXPECT_EQ(titles(), "Amazing Grace") << query;
  }
  // The message quotes the query with its spaces, while the title offered for a new song is
  // trimmed.
  library.setQuery(" zzyzx ");
  EXPECT_EQ(library.placeholder->message(), "No song matches “ zzyzx ”.");
  EXPECT_EQ(library.placeholder->newSongTitle(), "zzyzx");
}

TEST_F(LibraryTest, ASaveKeepsTheLoadedPagesAndTheSelectedSong) {
  add_many_songs(engine, 450);
  library.start();
  library.loadNextPage();
  ASSERT_EQ(library.rows->size(), 400);
  const LibraryRow chosen = library.rows()[350];
  library.select(chosen.song);

  retitle(chosen.song, utf8(chosen.title) + "!");
  ASSERT_TRUE(eventually([&] { return library.selectedRow()->title.endsWith('!'); }));
  EXPECT_EQ(library.rows->size(), 400);

  // Zion sorts after the 400 loaded rows, so the row disappears while the selection, held by id,
  // stays. Loading the last 50 brings it back as the final row.
  retitle(chosen.song, "Zion");
  ASSERT_TRUE(eventually([&] { return !library.row(chosen.song); }));
  EXPECT_EQ(library.selectedSong(), chosen.song);
  library.loadNextPage();
  EXPECT_EQ(library.selectedRow(), library.rows->back());
  EXPECT_FALSE(library.hasMore());
}

TEST_F(LibraryTest, TheSelectionGivesWayToASearchAndToItsSongGoing) {
  const auto first = add_song(engine, "Abide");
  const auto second = add_song(engine, "Blessed");
  const auto third = add_song(engine, "Crown");
  library.start();
  library.moveSelection(-1);
  EXPECT_EQ(library.selectedSong(), first);
  library.setQuery("crown");
  EXPECT_EQ(library.selectedSong(), third);
  library.setQuery("");
  library.moveSelection(1);
  EXPECT_EQ(library.selectedSong(), third);

  // Sent past the view model, which must learn of it from an event. The last song goes, so the
  // selection falls back to the one before.
  pb::TrashDocumentRequest trash;
  trash.mutable_document()->set_song(third);
  ASSERT_TRUE(core.ask(trash));
  EXPECT_TRUE(eventually([&] { return library.selectedSong() == second; }));
  EXPECT_TRUE(refusals.empty());
}

TEST_F(LibraryTest, UntitledSongsFoldAwayUnlessSelected) {
  const auto named = add_song(engine, "Abide");
  add_song(engine, " ");
  library.start();
  EXPECT_EQ(titles(), "Abide");
  EXPECT_EQ(library.layout(), (LibraryFoldLayout{1, 1, false}));

  library.select(named);
  // The engine still has Abide as the title; the noted blank edit alone moves the song among the
  // untitled, and the fold opens because that song is selected.
  library.noteEditedTitle("", named);
  library.refresh();
  EXPECT_EQ(library.layout(), (LibraryFoldLayout{0, 2, true}));
  EXPECT_EQ(library.selectedSong(), named);
  library.toggleUntitled();
  EXPECT_EQ(library.selectedSong(), std::nullopt);
  EXPECT_EQ(library.placeholder->message(), "");
}

TEST_F(LibraryTest, ANewSongIsSelectedBeforeItOpens) {
  library.start();
  std::optional<LibraryRow> selectedAtOpening;
  // Reads the selection inside the callback, since a check after createSong() returns couldn't
  // tell which came first.
  library.onOpenSong = [&](std::uint64_t) { selectedAtOpening = library.selectedRow(); };
  EXPECT_EQ(library.createSong(" \n"), std::nullopt);
  ASSERT_TRUE(library.createSong("  Psalm 100 "));
  ASSERT_TRUE(selectedAtOpening);
  EXPECT_EQ(selectedAtOpening->title, "Psalm 100");
}

TEST_F(LibraryTest, AnAddAnswersItsRowAmongNestedItems) {
  const auto song = add_song(engine, "Abide");
  const auto playlist = add_playlist(engine, "Sunday", {group_item("G", {song_item(song)}), song_item(song)});
  std::tuple<std::uint64_t, int, int> told;
  library.onSongAdded = [&](auto... arguments) { told = {arguments...}; };
  EXPECT_EQ(library.addSong(song, playlist, ServiceDropPosition::inside({0})), 1);
  EXPECT_EQ(told, std::tuple(playlist, 1, 3));
  EXPECT_EQ(library.addSong(song, 0, {}), std::nullopt);
  EXPECT_TRUE(refusals.empty());
  EXPECT_EQ(library.addSong(song, playlist + 100, {}), std::nullopt);
  EXPECT_EQ(refusals.size(), 1);
}

TEST(LibrarySongDetail, MarksSectionsInTheOrderSung) {
  pb::Song song = sample_song("Abide", {" \n Fast falls ", "Swift"});
  song.mutable_sections(0)->set_id(7);
  song.mutable_sections(1)->set_id(9);
  song.clear_arrangements();
  EXPECT_EQ(LibrarySongDetail::of(1, song), (LibrarySongDetail{1, "Fast falls", {"V1", "V2"}}));
  auto* order = song.add_arrangements();
  // Id 9 is the second section and 7 the first, while 8 matches none and shows as a question mark.
  for (const int id : {9, 8, 7}) order->add_section_ids(id);
  EXPECT_EQ(LibrarySongDetail::of(1, song).sections, (QStringList{"V2", "?", "V1"}));
}

TEST(LibraryCardText, MatchesWhateverTheCaseAndAccents) {
  using LibraryCardText::Match;
  EXPECT_EQ(LibraryCardText::match(" ELAN ", "Un Élan"), (Match{3, 4}));
  // The match counts units of the title as stored: the e and its combining accent are two, so four
  // letters typed match five.
  EXPECT_EQ(LibraryCardText::match("café", "Cafe\u0301 hour"), (Match{0, 5}));
  EXPECT_EQ(LibraryCardText::match("  ", "Anything"), std::nullopt);
  EXPECT_EQ(LibraryCardText::showLine(1, 1'749'340'800, QTimeZone::utc()), "1 slide · edited Sun 8 Jun");
}

TEST(LibraryItemMenu, CutsALongPlaylistNameByWholeCharacters) {
  const QString accented = "e\u0301";
  EXPECT_EQ(LibraryItemMenu::addTo(accented.repeated(32)), "Add to " + accented.repeated(32));
  // Thirty accented letters and three more characters make 33, one past the longest name kept
  // whole above. The cut also drops the space before the ellipsis.
  EXPECT_EQ(LibraryItemMenu::addTo(accented.repeated(30) + " xy"), "Add to " + accented.repeated(30) + "…");
}

}  // namespace
}  // namespace qlm

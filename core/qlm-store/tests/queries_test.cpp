/*
 * Checks what the store answers about saved documents: list rows, counts, searches and references.
 * Songs, shows and passages are listed from index columns that saving fills in, so some tests
 * alter those columns directly to get a known order or an impossible value. Playlist and theme
 * queries also take the library and the unsaved edits, because they look inside the documents and
 * an edit still held in memory replaces what was saved.
 */
#include "core/qlm-proto/wire.h"
#include "core/qlm-store/queries/passages.h"
#include "core/qlm-store/queries/playlists.h"
#include "core/qlm-store/queries/shows.h"
#include "core/qlm-store/queries/songs.h"
#include "core/qlm-store/queries/themes.h"
#include "tests/support/store/store_fixture.h"

namespace qlm_store {
namespace {

using namespace qlm_domain;
using namespace testing;
using songs::SongOrder;
using songs::SongRow;
using themes::ThemeUse;

class Queries : public StoreTest {
 protected:
  void save_playlist(const Playlist& playlist) {
    save(stamped<pb::PlaylistDocument>(qlm_proto::to_wire(playlist)));
  }
  // Leaves the saved playlist as it is, so a test can give the two versions different contents.
  void hold_unsaved(const Playlist& playlist) {
    unsaved.hold(std::make_shared<const edit::Document>(playlist));
  }

  // Joins the titles in row order, so that songs with one-letter titles spell out the order as a
  // short word.
  std::string titles(SongOrder order, std::uint32_t limit = 10, std::uint32_t offset = 0) {
    std::string joined;
    for (const SongRow& row : songs::list_rows(db, order, limit, offset)) joined += row.title;
    return joined;
  }

  std::vector<PlaylistId> referencing(playlists::Referent referent) {
    return playlists::referencing(library, db, unsaved, referent);
  }

  Unsaved unsaved;
};

TEST_F(Queries, ASongRowSummarisesItsDocument) {
  // The id is 2^64 - 2, more than SQLite's signed 64-bit integers can hold, so it must survive the
  // way into the index and back.
  const SongId id = save(document_of<pb::SongDocument>(R"(
      id: 18446744073709551614 title: "Grace" authors: ["John \"N\"", " "] tags: [" Easter ", "", "Lent"]
      sections { lines: ["", "  ", "  Amazing grace  "] })"));
  save(stored_song(5, "Another"));
  // An unknown id is left out without an error, and an id asked for twice gives one entry.
  const auto rows = songs::rows_by_id(db, std::vector{id, SongId{404}, id});
  // The summary line is the first that is not blank, trimmed. Tags are trimmed and blank ones
  // dropped, while authors stay as they were written.
  EXPECT_THAT(rows,
              ElementsAre(Pair(id, FieldsAre(id, "Grace", ElementsAre("John \"N\"", " "), "Amazing grace",
                                             ElementsAre("Easter", "Lent"), std::nullopt, Gt(0), ""))));
}

TEST_F(Queries, SongsPageInEachOrder) {
  save(stored_song(1, "C"));
  save(stored_song(2, "A"));
  save(stored_song(3, "B"));
  // Replaces the times of saving with 1, 2 and 3, since saves this close together could share a
  // time.
  db.execute("UPDATE songs SET updated_at = id");
  // Only song 3 exists, so one row is marked. A time of 0 still counts as used: B comes first
  // below, and the two unused songs follow in id order.
  EXPECT_EQ(songs::mark_songs_used(db, std::vector{SongId{3}, SongId{404}}, 0), 1U);
  // Titles sort to A, B, C. Skipping one and taking two leaves B and C.
  EXPECT_EQ(titles(SongOrder::Title, 2, 1), "BC");
  EXPECT_EQ(titles(SongOrder::RecentlyEdited), "BAC");
  EXPECT_EQ(titles(SongOrder::RecentlyUsed), "BCA");
}

TEST_F(Queries, TagsAreCountedOnceASongInAlphabeticalOrder) {
  save(document_of<pb::SongDocument>(R"(id: 1 tags: ["Christmas", "advent", "Christmas"])"));
  save(document_of<pb::SongDocument>(R"(id: 2 tags: ["Christmas", "Advent"])"));
  // The repeated "Christmas" in song 1 counts once. Tags that differ only in case stay separate
  // but are sorted together, where plain byte order would put "advent" last.
  EXPECT_THAT(songs::tag_counts(db),
              ElementsAre(FieldsAre("Advent", 1), FieldsAre("advent", 1), FieldsAre("Christmas", 2)));
}

TEST_F(Queries, ShowRowsRefuseACountThatCannotBe) {
  save(document_of<pb::ShowDocument>(R"(id: 1 title: "Notices" slides {} slides {})"));
  EXPECT_THAT(shows::list_rows(db, shows::ShowOrder::Title),
              ElementsAre(FieldsAre(ShowId{1}, "Notices", 2U, _)));
  // This is 2^32, one more than a 32-bit count can hold. It must be refused, as cutting it down
  // would give 0.
  db.execute("UPDATE shows SET slide_count = 4294967296");
  EXPECT_THAT([&] { (void)shows::list_rows(db, shows::ShowOrder::Title); },
              fails_with("counts 4294967296 slides"));
}

TEST_F(Queries, PassagesListInReadingOrderAndMatchByTheirVerses) {
  const auto save_verse = [&](int id, const char* translation, int chapter) {
    return save(document_of<pb::PassageDocument>(
        fmt::format(R"(id: {} translation: "{}" book: 43 ranges {{chapter: {} from_verse: 1 to_verse: 1}})",
                    id, translation, chapter)));
  };
  const PassageId tenth = save_verse(1, "kjv", 10);
  const PassageId web = save_verse(2, "web", 3);
  const PassageId kjv = save_verse(3, "kjv", 3);
  const auto has_id = [](PassageId id) { return Field(&passages::PassageRow::id, id); };
  // Chapters compare as numbers, so 3 comes before 10, and the same verses in two translations are
  // ordered by translation.
  EXPECT_THAT(passages::rows(db, passages::PassageOrder::Canonical, 9, 0),
              ElementsAre(has_id(kjv), has_id(web), has_id(tenth)));
  EXPECT_THAT(passages::matching(db, "kjv", 43, "3:1-1"), ElementsAre(kjv));
}

TEST_F(Queries, PlaylistsAreSearchedThroughGroupsAndUnsavedEdits) {
  const PlaylistId id{1};
  const PlaylistItem first{SongItem{SongId{7}}};
  // Song 7 is both at the top level and inside the group, yet it is listed only once.
  const PlaylistItem group{GroupItem{"Worship", {{SongItem{SongId{8}}}, first, {ShowItem{ShowId{9}}}}}};
  save_playlist({.id = id, .items = {first, group}});
  EXPECT_THAT(playlists::songs_in_playlist(library, db, unsaved, id), ElementsAre(SongId{7}, SongId{8}));
  EXPECT_THAT(referencing(ShowId{9}), ElementsAre(id));
  // Kinds are kept apart: the playlist holds show 9, which is not song 9.
  EXPECT_THAT(referencing(SongId{9}), IsEmpty());

  // The edit replaces the whole saved playlist for the search, so song 9 is now found and show 9
  // no longer is.
  hold_unsaved({.id = id, .items = {{SongItem{SongId{9}}}}});
  EXPECT_THAT(referencing(SongId{9}), ElementsAre(id));
  EXPECT_THAT(referencing(ShowId{9}), IsEmpty());

  save_playlist({.id = PlaylistId{2}});
  // Leaves a header with nothing after it. The search must fail and name the playlist, since
  // skipping it could hide a reference.
  dir.write(Playlists::path_of(root, PlaylistId{2}), Header{1, 3}.to_bytes());
  EXPECT_THAT([&] { referencing(SongId{9}); }, fails_with("playlist 0000000000000002 has no payload"));
}

TEST_F(Queries, AnOlderPlaylistsHeadersBecomeGroups) {
  const Playlist older{.id = PlaylistId{1}, .items = {{HeaderItem{"Worship"}}, {SongItem{SongId{7}}}}};
  const pb::Playlist upgraded = playlists::upgraded_payload(qlm_proto::to_wire(older));
  // The header and the song after it become one item, a group that holds the song.
  ASSERT_EQ(upgraded.items_size(), 1);
  EXPECT_EQ(upgraded.items(0).group().items_size(), 1);
}

TEST_F(Queries, ThemeUsesCountEachHolderOnceAndOwnUpToWhatTheyCouldNotRead) {
  const ThemeId shared{10};
  const ThemeId on_slide{11};
  Show show{.id = ShowId{3}, .title = "Notices", .canvas = {4, 3}, .theme = shared};
  // The show uses the shared theme itself and again on its second slide, but counts as one holder
  // of it.
  show.slides = {{.id = SlideId{1}, .theme = on_slide}, {.id = SlideId{2}, .theme = shared}};
  auto stored_show = stamped<pb::ShowDocument>(qlm_proto::to_wire(show));
  // The theme uses of a show must be counted even when its stored form lacks a canvas.
  stored_show.mutable_payload().clear_canvas();
  save(stored_show);
  auto song = stored_song(2, "Grace");
  song.mutable_payload().set_theme(shared.value);
  save(song);
  // The row of song 4 stays while its file is gone, so the census has to list it as unreadable.
  std::filesystem::remove(Songs::path_of(root, save(stored_song(4, "Lost"))));
  save_playlist({.id = PlaylistId{1}, .name = "Sunday"});
  // Only the unsaved edit has the theme, so the playlist's use below can come from nowhere else.
  hold_unsaved({.id = PlaylistId{1}, .name = "Sunday", .theme = shared});

  const auto census = themes::document_theme_uses(library, db, unsaved);
  const ThemeUse by_show{ShowId{3}, "Notices"};
  EXPECT_THAT(census.uses, ElementsAre(Pair(shared, ElementsAre(ThemeUse{PlaylistId{1}, "Sunday"},
                                                                ThemeUse{SongId{2}, "Grace"}, by_show)),
                                       Pair(on_slide, ElementsAre(by_show))));
  EXPECT_THAT(census.unreadable,
              ElementsAre(Field(&themes::UnreadableHolder::holder, VariantWith<SongId>(SongId{4}))));
}

}  // namespace
}  // namespace qlm_store

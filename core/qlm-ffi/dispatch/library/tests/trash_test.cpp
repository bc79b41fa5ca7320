/*
 * Drives the trash through the dispatcher: trashing a document, undoing or plainly restoring it,
 * deleting it for good and emptying the lot. Each test starts with one song, and add_holder puts
 * that song into a playlist twice, so one trash must take out two entries and one undo must bring
 * both back. The two request helpers carry the usual trash and restore messages. Some tests make a
 * playlist write fail half way and then repeat the same request, which must finish the work
 * without doing any of it twice.
 */
#include "tests/support/engine/library_test.h"

namespace qlm_test {
namespace {

class Trash : public LibraryTest {
 protected:
  // Names the song twice: at the top level, and inside a group.
  std::uint64_t add_holder(std::string_view name) const {
    // The top level reads placeholder, song, group, so it counts 3 items. With the song trashed,
    // it counts 2 and the group moves from index 2 to index 1.
    return add_playlist(core, name,
                        {placeholder_item("a"), song_item(id),
                         group_item("G", {placeholder_item("b"), song_item(id), placeholder_item("c")})});
  }

  auto trash_request() const {
    return message<pb::TrashDocumentRequest>("document { song: {} } remove_from_playlists: true", id);
  }
  // With `undo` true the playlist entries come back along with the song; with false only the song
  // does.
  auto restore_request(bool undo) const {
    return message<pb::RestoreDocumentRequest>("document { song: {} } undo_trash: {}", id, undo);
  }

  // Initialised after the LibraryTest base, so every test has its song before its body runs.
  const std::uint64_t id = add_song(core, "Doomed");
};

TEST_F(Trash, UndoingPutsEveryEntryBack) {
  const std::uint64_t list = add_holder("Easter");
  // The full dump is compared later, so an entry that returned at another position or outside its
  // group would fail the test.
  const std::string before = playlist(list).DebugString();
  const Refusal held = core.refusal<pb::TrashDocumentRequest>("document { song: {} }", id);
  EXPECT_THAT(held, IsRefusal(busy, "In Easter — remove it there first"));
  // The song stands in the list twice, yet the list is named once.
  EXPECT_THAT(held.referenced_by, ElementsAre(list));

  EXPECT_THAT(core.call(trash_request()).touched_ids(), ElementsAre(id, list));
  // Index 1 is the group now, since the top-level song before it is gone. Its two placeholders
  // remain.
  EXPECT_EQ(playlist(list).items(1).group().items_size(), 2);
  EXPECT_THAT(core.call<pb::ListSongsRequest>().songs(), IsEmpty());

  EXPECT_THAT(core.call(restore_request(true)).touched_ids(), ElementsAre(id, list));
  EXPECT_EQ(playlist(list).DebugString(), before);
  // The first undo took the song out of the trash, so a second one finds nothing there.
  EXPECT_THAT(core.refusal(restore_request(true)),
              IsRefusal(not_found, fmt::format("not found: Song {} in the trash", id)));
}

TEST_F(Trash, UndoingFindsRoomInAPlaylistThatChanged) {
  const std::uint64_t list = add_holder("Easter");
  core.call(trash_request());
  // Sends the list with no items, so the group and the neighbours that stood beside the song are
  // gone when the undo looks for a place.
  core.call<pb::UpsertPlaylistRequest>("playlist { id: {} }", list);

  core.call(restore_request(true));
  EXPECT_EQ(playlist(list).items_size(), 2);
}

TEST_F(Trash, APlainRestoreComesBackInNoPlaylistWithItsUnsavedEdits) {
  const std::uint64_t list = add_holder("Easter");
  // Neither edit is saved. The trash has to carry the song's new title, and taking entries out of
  // the playlist must not drop its new name.
  edit_text_field("song", id, "title", "As shown");
  edit_text_field("playlist", list, "name", "Renamed");
  core.call(trash_request());
  EXPECT_EQ(core.call<pb::ListTrashRequest>().documents(0).title(), "As shown");

  EXPECT_THAT(core.call(restore_request(false)).touched_ids(), ElementsAre(id));
  EXPECT_EQ(song(id).title(), "As shown");
  EXPECT_EQ(playlist(list).name(), "Renamed");
  // Still the first placeholder and the group: a plain restore puts no entry back.
  EXPECT_EQ(playlist(list).items_size(), 2);
}

TEST_F(Trash, ThatFailsPartWayAnnouncesAndRemembersWhatItDid) {
  const std::uint64_t first = add_holder("A");
  const std::uint64_t second = add_holder("B");
  // Drops the events of the setup, so that the check below sees only what the failed call
  // announced.
  core.events().clear();
  {
    // The failure lasts for this block and hits only the second playlist, so the first is already
    // written when the call fails.
    const auto full = disk_full_for(qlm_base::to_hex16(second));
    EXPECT_EQ(core.failure(trash_request()).status, QLM_ERR_IO);
  }
  EXPECT_THAT(announced(pb::LibraryChanged::KIND_PLAYLIST), ElementsAre(first));

  core.call(trash_request());
  // The repeated trash had nothing left to take from `first`. Its place among the touched ids
  // shows that the removals of the failed call were remembered.
  EXPECT_THAT(core.call(restore_request(true)).touched_ids(), ElementsAre(id, first, second));
  EXPECT_EQ(playlist(first).items_size(), 3);
}

TEST_F(Trash, ARestoreThatFailsPartWayAnnouncesWhatItDidAndCanBeFinished) {
  const std::uint64_t first = add_holder("A");
  const std::uint64_t second = add_holder("B");
  core.call(trash_request());
  core.events().clear();
  {
    const auto full = disk_full_for(qlm_base::to_hex16(second));
    EXPECT_EQ(core.failure(restore_request(true)).status, QLM_ERR_IO);
  }
  // The song is announced although the call failed, because it was back before the playlists were
  // tried.
  EXPECT_EQ(core.events().wait_for(pb::Event::kLibraryChanged).library_changed().ids(0), id);
  EXPECT_THAT(announced(pb::LibraryChanged::KIND_PLAYLIST), ElementsAre(first));

  // Only the remaining work is reported; `first` was finished by the failed call.
  EXPECT_THAT(core.call(restore_request(true)).touched_ids(), ElementsAre(id, second));
  // A second insertion of the song would make this 4.
  EXPECT_EQ(playlist(first).items_size(), 3);
  EXPECT_EQ(playlist(second).items_size(), 3);
}

TEST_F(Trash, RefusesWhatIsOnScreen) {
  const std::uint64_t list = add_playlist(core, "Live", {song_item(id)});
  core.call<pb::SetLivePlaylistRequest>("playlist: {}", list);
  core.call<pb::GoToRequest>();
  // The on-air state arrives as an event, so the test waits for it before asking; otherwise the
  // refusal could depend on timing.
  core.events().wait_until(
      [&](const pb::Event& event) { return event.live_state_changed().on_air().song() == id; });

  // Asking to remove the song from its playlists does not get past the on-air check.
  const Refusal refusal = core.refusal(trash_request());
  EXPECT_THAT(refusal, IsRefusal(busy, "It's on screen now."));
  EXPECT_EQ(refusal.code, "trash.on_air");
  EXPECT_THAT(refusal.referenced_by, ElementsAre(list));
}

TEST_F(Trash, RefusesMediaThatADocumentUses) {
  core.call<pb::UpsertThemeRequest>(
      "theme { name: 'Advent' kind: THEME_KIND_PRESENTATION background { media { media: 9 playback { rate: 1 "
      "} } } }");
  // Has no title, so the refusal calls it just "show". The show named Other uses media 8 and must
  // stay out of the message.
  core.call<pb::UpsertShowRequest>("show { slides { audio_cue: 9 } }");
  core.call<pb::UpsertShowRequest>("show { title: 'Other' slides { audio_cue: 8 } }");

  // The flag covers playlists only; a theme's background and a slide's audio cue still hold the
  // media.
  const Refusal refusal = core.refusal<pb::TrashDocumentRequest>("media: 9 remove_from_playlists: true");
  EXPECT_THAT(refusal, IsRefusal(busy, "Used in show, Advent — take it out there first"));
  EXPECT_EQ(refusal.code, "trash.in_use");
}

TEST_F(Trash, RefusesTargetsThatItCannotHold) {
  EXPECT_THAT(core.refusal<pb::TrashDocumentRequest>("document { theme: 3 }"),
              IsRefusal(invalid_arg, "TrashDocument takes a song, a show, a passage or a media item"));
  EXPECT_THAT(core.refusal<pb::DeletePermanentlyRequest>("document { song: 3 } media: 4"),
              IsRefusal(invalid_arg, "DeletePermanently names a document and a media item; name one"));
  // The kind is accepted here, so it is the lookup of the id that refuses.
  EXPECT_THAT(core.refusal<pb::TrashDocumentRequest>("document { show: 42 }"),
              IsRefusal(not_found, "not found: no show with id 42 in this library"));
}

TEST_F(Trash, LeavesADocumentThatTheLibraryHoldsAgain) {
  // Copied before trashing, so that adding it again brings back the same id and the restore would
  // collide with it.
  const pb::Song again = song(id);
  core.call(trash_request());
  add_song(core, again);

  EXPECT_THAT(core.refusal(restore_request(false)), IsRefusal(invalid_arg, HasSubstr("already holds Song")));
  // A refused restore leaves the trashed copy where it was.
  EXPECT_EQ(core.call<pb::ListTrashRequest>().documents_size(), 1);
}

TEST_F(Trash, IsDeletedFromAndEmptied) {
  core.call(trash_request());
  core.call<pb::TrashDocumentRequest>("document { show: {} }", add_show(core, "Notices"));
  // The listing passes over this file, but emptying counts it: after the song is deleted, the show
  // and this file make 2.
  core.folder().write("Library/trash/shows/notes.txt", "stray");
  EXPECT_EQ(core.call<pb::ListTrashRequest>().documents_size(), 2);

  core.call<pb::DeletePermanentlyRequest>("document { song: {} }", id);
  EXPECT_EQ(core.refusal<pb::DeletePermanentlyRequest>("document { song: {} }", id).status, not_found);
  EXPECT_EQ(core.call<pb::EmptyTrashRequest>().deleted(), 2);
  EXPECT_THAT(core.call<pb::ListTrashRequest>().documents(), IsEmpty());
}

}  // namespace
}  // namespace qlm_test

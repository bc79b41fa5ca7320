/*
 * Follows songs and shows from being stored to being deleted, by sending requests and reading the
 * documents back. An upsert is compared with what is stored, so sending the same song again
 * changes and announces nothing. While a song has unsaved edits, reads and copies see them, an
 * upsert is refused, and a delete still goes through. Both suites share one fixture under two
 * names, so a change to it reaches both.
 */
#include "tests/support/engine/library_test.h"

namespace qlm_test {
namespace {

using Songs = LibraryTest;

TEST_F(Songs, AreAnnouncedOnlyWhenTheyChange) {
  const std::uint64_t id = add_song(core, "Be Thou");
  // Reading the announcements also uses them up, so each check covers what happened since the one
  // before. That is why the repeated save can be shown to announce nothing.
  EXPECT_THAT(announced(pb::LibraryChanged::KIND_SONG), ElementsAre(id));

  pb::Song stored = song(id);
  EXPECT_EQ(add_song(core, stored), id);
  EXPECT_THAT(announced(pb::LibraryChanged::KIND_SONG), IsEmpty());

  stored.set_copyright("Public domain");
  add_song(core, stored);
  EXPECT_THAT(announced(pb::LibraryChanged::KIND_SONG), ElementsAre(id));
  EXPECT_EQ(core.call<pb::GetSongRequest>("song: {}", id).credit_line(), "Be Thou · © Public domain");
}

TEST_F(Songs, AreListedInPagesSearchedAndTagged) {
  pb::Song grace = sample_song("Grace", {"Amazing grace how sweet"});
  // Padding and an empty author are put in on purpose: the search hit below shows them trimmed and
  // dropped, as "Newton, Excell".
  grace.MergeFrom(message<pb::Song>("authors: [' Newton ', '', 'Excell'] tags: 'hymn' key: 'G'"));
  add_song(core, "Zion");
  const std::uint64_t id = add_song(core, grace);
  add_song(core, "Abide");

  // Grace is the middle song both by title and by order of adding, so skipping one and taking one
  // must give it.
  const auto page = core.call<pb::ListSongsRequest>("page { offset: 1 limit: 1 }");
  ASSERT_EQ(page.songs_size(), 1);
  EXPECT_EQ(page.songs(0).first_line(), "Amazing grace how sweet");
  EXPECT_EQ(page.songs(0).key(), "G");
  EXPECT_EQ(page.page().offset(), 1);
  // With no limit, the two songs after the first are returned.
  EXPECT_EQ(core.call<pb::ListSongsRequest>("page { offset: 1 }").songs_size(), 2);

  const auto found = core.call<pb::SearchSongsRequest>("query: 'sweet'");
  ASSERT_EQ(found.hits_size(), 1);
  EXPECT_EQ(found.hits(0).song(), id);
  EXPECT_EQ(found.hits(0).authors_joined(), "Newton, Excell");
  EXPECT_EQ(core.call<pb::ListTagsRequest>().ShortDebugString(), R"(tags { tag: "hymn" count: 1 })");
}

TEST_F(Songs, AreFoundByTheDigitsOfTheirCcliNumber) {
  pb::Song numbered = sample_song("Grace");
  // Stored with a space and searched for without it, so the match has to be made on the digits
  // alone.
  numbered.set_ccli("22 025");
  const std::uint64_t id = add_song(core, numbered);
  add_song(core, "Other");
  const auto found = core.call<pb::SearchSongsRequest>("query: '22025'");
  ASSERT_EQ(found.hits_size(), 1);
  EXPECT_EQ(found.hits(0).song(), id);
  EXPECT_EQ(core.call<pb::SearchSongsRequest>("query: '99999'").hits_size(), 0);
}

TEST_F(Songs, WithBrokenArrangementsAreRefused) {
  // The song has sections 1 and 2, at positions 0 and 1. Section 7 does not exist, and position 2
  // is past the end, which is reported under section_ids. In the third case the ids [1, 2] stand
  // for positions [0, 1], which contradicts [1, 0]. In the last, a single arrangement leaves 0 as
  // the one valid default.
  const std::array<std::pair<std::string_view, std::string_view>, 4> cases{{
      {"arrangements { section_ids: [1, 7] }",
       "arrangements[0].section_ids[1]: arrangements[0].section_ids[1] is section 7, and no section"},
      {"arrangements { sequence: 2 }", "arrangements[0].section_ids[0]: "},
      {"arrangements { section_ids: [1, 2] sequence: [1, 0] }",
       "arrangements[0].sequence: it names positions [1, 0], and section_ids names a different order, [1, "
       "2]"},
      {"arrangements { } default_arrangement: 1",
       "default_arrangement: default_arrangement is 1, and the song has 1 arrangements"},
  }};
  for (const auto& [fields, sentence] : cases) {
    EXPECT_THAT(core.refusal<pb::UpsertSongRequest>(
                    "song { sections { id: 1 label { verse { } } } sections { id: 2 label { tag { } } } {} }",
                    fields),
                IsRefusal(invalid_arg, StartsWith(fmt::format("UpsertSong refused at {}", sentence))));
  }
  // None of the refused songs may have been stored.
  EXPECT_THAT(core.call<pb::ListSongsRequest>().songs(), IsEmpty());
}

TEST_F(Songs, KeepTheirNotesAndSectionMarkAndAcceptAnEchoedSequence) {
  pb::Song sent = sample_song("Noted");
  sent.MergeFrom(message<pb::Song>("section_id_mark: 9 slide_notes { section_id: 1 text: 'Softly' }"));
  const std::uint64_t id = add_song(core, sent);

  // Sends the song back as a client might that leaves out the mark and the note's text. The checks
  // below show that a field left out keeps its stored value and is not erased.
  sent = song(id);
  sent.clear_section_id_mark();
  sent.mutable_slide_notes(0)->clear_text();
  // The ids are swapped but sequence goes back as it was read, so the two disagree. The upsert is
  // accepted and the ids win, giving [1, 0]. A new song with such a mismatch is refused, so the
  // stored song is what makes the difference.
  sent.mutable_arrangements(0)->mutable_section_ids()->SwapElements(0, 1);
  add_song(core, sent);

  const pb::Song stored = song(id);
  EXPECT_EQ(stored.section_id_mark(), 9);
  EXPECT_EQ(stored.slide_notes(0).text(), "Softly");
  EXPECT_THAT(stored.arrangements(0).sequence(), ElementsAre(1, 0));
}

TEST_F(Songs, WithUnsavedEditsAreReadAndCopiedAsShownButNotOverwritten) {
  const std::uint64_t id = add_song(core, "Before");
  // Filled in before the edit, so it carries the old title and would undo the edit if it were
  // accepted.
  pb::UpsertSongRequest overwrite;
  *overwrite.mutable_song() = song(id);
  // Keeps this song's edit unsaved for the rest of the test; the copy has another id and can still
  // be written.
  const auto no_autosave = disk_full_for(qlm_base::to_hex16(id));
  edit_text_field("song", id, "title", "After");

  EXPECT_THAT(core.refusal(overwrite), IsRefusal(busy, StartsWith(fmt::format("song {} has unsaved", id))));
  const auto copy = core.call<pb::DuplicateDocumentRequest>("document { song: {} }", id);
  EXPECT_EQ(song(copy.document().song()).title(), "After copy");
  // The refused upsert has left the edit in place.
  EXPECT_EQ(song(id).title(), "After");
}

TEST_F(Songs, InAPlaylistAreNotDeleted) {
  const std::uint64_t id = add_song(core, "Held");
  // The song sits inside a group, so the search for its users has to go below the top level.
  const std::uint64_t list = add_playlist(core, "Easter", {group_item("Praise", {song_item(id)})});

  const Refusal refusal = core.refusal<pb::DeleteSongRequest>("song: {}", id);
  EXPECT_THAT(refusal,
              IsRefusal(busy, "the song \"Held\" is still in the playlist Easter — remove it there first"));
  // The message names the playlist for a reader, and the refusal also carries its id for a caller
  // to act on.
  EXPECT_THAT(refusal.referenced_by, ElementsAre(list));
}

TEST_F(Songs, OnceDeletedAreGoneEvenWithUnsavedEdits) {
  const std::uint64_t id = add_song(core, "Doomed");
  edit_text_field("song", id, "title", "Edited");
  core.call<pb::DeleteSongRequest>("song: {}", id);

  const auto gone = IsRefusal(not_found, fmt::format("not found: no song with id {} in this library", id));
  EXPECT_THAT(core.refusal<pb::GetSongRequest>("song: {}", id), gone);
  EXPECT_THAT(core.refusal<pb::DeleteSongRequest>("song: {}", id), gone);
  // Opening the library again rules out that the delete was held only in memory, or that the edit
  // made just before it brought the song back.
  core.reopen();
  EXPECT_THAT(core.refusal<pb::GetSongRequest>("song: {}", id), gone);
  // An unset id arrives as 0 and gets its own message, distinct from that for an id that was
  // deleted.
  EXPECT_THAT(core.refusal<pb::GetSongRequest>(),
              IsRefusal(not_found, "not found: song 0, which is the null id and names nothing"));
}

TEST_F(Songs, ThatWillNotReadFailTheCall) {
  const std::uint64_t id = add_song(core, "Damaged");
  // The index still lists the song, so the read gets as far as the file and fails there with a
  // corrupt status, not with "not found".
  qlm_base::write_atomic(document_file(core, "songs", id), "not a document at all");
  EXPECT_EQ(core.failure<pb::GetSongRequest>("song: {}", id).status, QLM_ERR_CORRUPT);
}

using Shows = LibraryTest;

TEST_F(Shows, GetACanvasAndSlideIdsAndAreListedCopiedAndDeleted) {
  const std::uint64_t id = add_show(core, "Notices");
  const pb::Show stored = show(id);
  EXPECT_EQ(stored.canvas().ShortDebugString(), "w: 16 h: 9");
  // Slides need distinct, nonzero ids, because later text edits carry a kept slide over under its
  // id.
  EXPECT_NE(stored.slides(0).id(), 0);
  EXPECT_NE(stored.slides(0).id(), stored.slides(1).id());

  // The copy is made first and the original then deleted, so the listing shows that the copy
  // stands on its own, with both slides.
  core.call<pb::DuplicateDocumentRequest>("document { show: {} }", id);
  core.call<pb::DeleteShowRequest>("show: {}", id);
  const auto listed = core.call<pb::ListShowsRequest>();
  ASSERT_EQ(listed.shows_size(), 1);
  EXPECT_EQ(listed.shows(0).title(), "Notices copy");
  EXPECT_EQ(listed.shows(0).slide_count(), 2);
}

TEST_F(Shows, ThatDoNotConvertAreRefused) {
  EXPECT_THAT(core.refusal<pb::UpsertShowRequest>("show { slides { elements { } } }"),
              IsRefusal(invalid_arg, StartsWith("UpsertShow carries a show that will not read: slides[0]")));
}

}  // namespace
}  // namespace qlm_test

/*
 * Sends playlist requests to a core and checks the replies, the refusals and the events that
 * follow. The tests build a playlist, change it or something it names, then read it back or look
 * at the event queue. Events gather in one queue, so what earlier steps raised has to be taken or
 * cleared before a later event can be pinned to one request. Refusals are matched on status and
 * wording, item path included, so rewording a message in the core breaks these tests.
 */
#include "core/qlm-ffi/core.h"
#include "core/qlm-ffi/dispatch/live/on_air_guard.h"
#include "core/qlm-store/index/db.h"
#include "tests/support/engine/library_test.h"

namespace qlm_test {
namespace {

class Playlists : public LibraryTest {
 protected:
  // Item 0 is a plain placeholder and item 1 a group of two, which gives two levels to order: the
  // top level and group path [1]. The constant below and the ordering refusals depend on this
  // shape; one more item at either level would leave those orderings incomplete.
  std::uint64_t add_nested() const {
    return add_playlist(
        core, "Sunday",
        {placeholder_item("a"), group_item("G", {placeholder_item("b"), placeholder_item("c")})});
  }

  // Swaps both levels of the nested list. parent_path counts positions as they were before the
  // move: the group is still [1] here, although the same request moves it to 0.
  static constexpr std::string_view reversed =
      "order { item_index: 1 } order { item_index: 0 } "
      "order { item_index: 1 parent_path: 1 } order { item_index: 0 parent_path: 1 }";
};

TEST_F(Playlists, AreRefusedWhenTheyNameWhatTheLibraryLacks) {
  // The first three cases name ids that the library lacks, and the last two are refused for their
  // shape. Song 255 comes back as 00000000000000ff because ids are written as sixteen hex digits.
  const std::array<std::pair<std::string_view, std::string_view>, 5> cases{{
      {"items { group { items { song { song: 255 } } } }",
       "the playlist names song 00000000000000ff at items[0].items[0].song, which is not in this library"},
      {"items { media { media: 9 layer: LAYER_KIND_SLIDE } }", "the playlist names media "},
      {"theme: 77", "the playlist names theme "},
      {"items { group { items { placeholder { } } items { header { } } } }",
       "UpsertPlaylist: items[0].group.items[1] is a header, and headers are no longer created"},
      {"items { }", "UpsertPlaylist carries a playlist that will not read: items[0]"},
  }};
  for (const auto& [fields, sentence] : cases) {
    EXPECT_THAT(core.refusal<pb::UpsertPlaylistRequest>("playlist { {} }", fields),
                IsRefusal(invalid_arg, StartsWith(sentence)));
  }
}

TEST_F(Playlists, AreRefusedWhenAMediaItemCannotPlayAsItIsSet) {
  // Rows go straight into the index, so no media files are needed. Row 1 is a still image with
  // duration 0 and row 2 a video of 30 ns, the length that the in and out points below are
  // measured against.
  core.handle()->dispatcher.db()->execute_script(
      "INSERT INTO media (id, head_hash, size, path_hint, mime, kind, duration_ns, status, added_at) VALUES "
      "(1, zeroblob(32), 1, 'a.png', '', 'image', 0, 'ok', 0), (2, zeroblob(32), 2, 'b.mp4', '', 'video', "
      "30, 'ok', 0)");
  // The media item sits inside a group, so the refusals must name the nested path and not just the
  // field.
  const auto upsert = [](std::string_view fields) {
    return message<pb::UpsertPlaylistRequest>("playlist { items { group { items { media { {} } } } } }",
                                              fields);
  };
  // In the second case 9 and 5 both lie within the 30 ns, so only their order is at fault. The
  // fourth shows that an in point equal to the duration is already too late.
  const std::array<std::pair<std::string_view, std::string_view>, 5> cases{{
      {"media: 1 layer: LAYER_KIND_SLIDE muted: true", "muted: expected false on a still image, got true"},
      {"media: 2 layer: LAYER_KIND_SLIDE in_point_ns: 9 out_point_ns: 5",
       "in_point_ns: expected an in point before the out point 5, got 9"},
      {"media: 2 layer: LAYER_KIND_SLIDE out_point_ns: 40",
       "out_point_ns: expected at most the file's duration 30, got 40"},
      {"media: 2 layer: LAYER_KIND_SLIDE in_point_ns: 30",
       "in_point_ns: expected before the file's duration 30, got 30"},
      {"media: 2 layer: LAYER_KIND_BACKGROUND end: END_ACTION_NEXT",
       "end: expected hold or loop for an item on the background layer, got next"},
  }};
  for (const auto& [fields, misfit] : cases) {
    EXPECT_THAT(core.refusal(upsert(fields)),
                IsRefusal(invalid_arg,
                          fmt::format("UpsertPlaylist refused at items[0].group.items[0].media.{}", misfit)));
  }
  // The accepted side of the same limits: an out point may equal the duration, 30, and moving on
  // to the next item is allowed on the slide layer though refused on the background.
  core.call(upsert("media: 2 layer: LAYER_KIND_SLIDE out_point_ns: 30 end: END_ACTION_NEXT"));
}

TEST_F(Playlists, AreResolvedAgainOnlyWhenWhatTheyHoldChanges) {
  const std::uint64_t held = add_song(core, "Held");
  const std::uint64_t id = add_playlist(core, "Sunday", {song_item(held)});
  const auto resolved = [&] {
    return core.call<pb::GetResolvedPlaylistRequest>("playlist: {}", id).resolved();
  };
  EXPECT_EQ(resolved().revision(), 1);
  core.call<pb::ApplySongTextRequest>("song: {} text: 'Verse\\nOther'", add_song(core, "Not held"));
  // The one event belongs to the list's first resolution; a second would mean that editing a song
  // outside the list had resolved it again. Taking it also keeps it from satisfying the wait
  // below.
  EXPECT_EQ(core.events().take({pb::Event::kPlaylistResolved}).size(), 1);

  core.call<pb::ApplySongTextRequest>("song: {} text: 'Verse\\nUnsaved'", held);
  const auto published = core.events().wait_for(pb::Event::kPlaylistResolved).playlist_resolved().resolved();
  EXPECT_EQ(published.items(0).slides(0).first_line(), "Unsaved");
  EXPECT_EQ(published.revision(), 2);
  // Asking for the list again reports the same revision 2, so a read does not raise the number.
  EXPECT_EQ(resolved().revision(), 2);
}

TEST_F(Playlists, AreReorderedLevelByLevelAndRepublished) {
  const std::uint64_t id = add_nested();
  // Drops what adding the list raised, so that the resolved event and the single announcement
  // below can come only from the reorder.
  core.events().clear();
  core.call<pb::ReorderItemsRequest>("playlist: {} {}", id, reversed);

  const pb::Playlist reordered = playlist(id);
  // "c" was second in a group that was itself second, so finding it here proves that both levels
  // moved.
  EXPECT_EQ(reordered.items(0).group().items(0).placeholder().hint(), "c");
  EXPECT_EQ(reordered.items(1).placeholder().hint(), "a");
  EXPECT_EQ(core.events().wait_for(pb::Event::kPlaylistResolved).playlist_resolved().resolved().playlist(),
            id);
  EXPECT_THAT(announced(pb::LibraryChanged::KIND_PLAYLIST), ElementsAre(id));
}

TEST_F(Playlists, RefuseAnOrderingThatIsNotWhole) {
  const std::uint64_t id = add_nested();
  // An ordering must name each position once at both levels. In the first case `order { }` means
  // index 0 at the top, so the top level is whole and the group, with 0 of 2, is what fails. The
  // third adds a path that leads to no group to an otherwise whole ordering. It goes through
  // fmt::format, hence the doubled braces.
  const std::array<std::pair<std::string, std::string_view>, 3> cases{{
      {"order { item_index: 1 } order { }", "the ordering names 0 of the 2 items at group path [1]: "},
      {"order { parent_path: 1 } order { parent_path: 1 }",
       "the ordering names position 0 at group path [1] twice"},
      {fmt::format("{} order {{ parent_path: [9, 0] }}", reversed),
       "the ordering names group path [9, 0], which is not a group"},
  }};
  for (const auto& [order, sentence] : cases) {
    EXPECT_THAT(core.refusal<pb::ReorderItemsRequest>("playlist: {} {}", id, order),
                IsRefusal(invalid_arg, StartsWith(sentence)));
  }
  // After three refusals "a" is still first, so a bad ordering is not applied in part.
  EXPECT_EQ(playlist(id).items(0).placeholder().hint(), "a");
}

TEST_F(Playlists, WithUnsavedEditsAreCopiedAsShownAndNotReordered) {
  const std::uint64_t id = add_nested();
  // Saves of this one playlist fail while the guard lives, which keeps the edit below unsaved.
  // Matching on the hex id, and not on the extension, leaves the copies free to be written.
  const auto no_autosave = disk_full_for(qlm_base::to_hex16(id));
  edit_text_field("playlist", id, "name", "Easter");

  EXPECT_THAT(core.refusal<pb::ReorderItemsRequest>("playlist: {} {}", id, reversed),
              IsRefusal(busy, HasSubstr("has unsaved edits")));
  const auto copy_named = [&](std::string_view name) {
    return playlist(
        core.call<pb::DuplicatePlaylistRequest>("playlist: {} new_name: '{}'", id, name).playlist());
  };
  // A blank name falls back to the shown name plus " copy". The result is "Easter copy" and not
  // "Sunday copy", so the copy is taken from the unsaved edit. A name that is given is trimmed.
  EXPECT_EQ(copy_named("  ").name(), "Easter copy");
  EXPECT_EQ(copy_named(" Evening ").name(), "Evening");

  // Unsaved edits block a reorder but not a delete.
  core.call<pb::DeletePlaylistRequest>("playlist: {}", id);
  EXPECT_EQ(core.refusal<pb::GetPlaylistRequest>("playlist: {}", id).status, not_found);
}

TEST_F(Playlists, ThatWillNotReadAreListedAsFailures) {
  add_playlist(core, "Good");
  // Both lists stay in the index while their files go wrong in different ways: one is removed, the
  // other overwritten. The call still succeeds and returns the readable list beside the two
  // failures.
  const std::uint64_t missing = add_playlist(core, "A missing");
  std::filesystem::remove(document_file(core, "playlists", missing));
  qlm_base::write_atomic(document_file(core, "playlists", add_playlist(core, "B damaged")), "junk");

  const auto listed = core.call<pb::ListPlaylistsRequest>();
  EXPECT_EQ(listed.playlists_size(), 1);
  // An assertion, because the checks below index into the failures and would run past the end of a
  // shorter list.
  ASSERT_EQ(listed.failures_size(), 2);
  EXPECT_EQ(listed.failures(0).reason(), pb::RowFailure::REASON_MISSING_FILE);
  EXPECT_EQ(listed.failures(0).path(), fmt::format("playlists/{}.qlmlist", qlm_base::to_hex16(missing)));
  EXPECT_EQ(listed.failures(1).reason(), pb::RowFailure::REASON_CORRUPT);
}

TEST_F(Playlists, OnAirAreClosedToAnAssistantWithAllThatTheyName) {
  using qlm_store::DocKind;
  const std::uint64_t named = add_song(core, "Named");
  const std::uint64_t roll = add_playlist(core, "Lobby", {group_item("G", {song_item(named)})});
  // Calls the guard directly. It returns an optional sentence, and an empty string here stands for
  // "not refused".
  const auto refusal = [&](DocKind kind, std::uint64_t id) {
    return qlm_ffi::refuse_if_on_air(core.handle()->dispatcher, {kind, id}).value_or("");
  };
  EXPECT_EQ(refusal(DocKind::Song, named), "");
  // With no playlist on air, id 0 must not be taken for a match.
  EXPECT_EQ(refusal(DocKind::Playlist, 0), "");

  core.call<pb::SetAnnouncementPlaylistRequest>("playlist: {}", roll);
  // The song is named from inside a group, so the guard has to look below the top level.
  EXPECT_THAT(refusal(DocKind::Song, named), StartsWith("That song is in a playlist that is on air"));
  EXPECT_THAT(refusal(DocKind::Playlist, roll), HasSubstr("is the announcement roll"));
  // The same number under another kind is let through: kind and id must both match.
  EXPECT_EQ(refusal(DocKind::Show, named), "");

  // Without the roll's file the guard cannot tell what the roll names, so it now refuses the very
  // show it let through above.
  std::filesystem::remove(document_file(core, "playlists", roll));
  EXPECT_THAT(refusal(DocKind::Show, named), StartsWith("Quillmere could not check what is on air ("));
}

TEST_F(Playlists, OnAirAreNotDeleted) {
  const std::uint64_t id = add_playlist(core, "Live", {song_item(add_song(core, "Opening"))});
  core.call<pb::SetLivePlaylistRequest>("playlist: {}", id);
  EXPECT_THAT(core.refusal<pb::DeletePlaylistRequest>("playlist: {}", id),
              IsRefusal(busy, HasSubstr("is the live playlist; switch the live playlist first")));
}

}  // namespace
}  // namespace qlm_test

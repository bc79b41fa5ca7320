/*
 * Sends edit batches to a running core and checks what each one leaves behind: events, undo state,
 * stored documents and the wording of refusals. A request is protobuf text, the document written
 * as `kind: id` and the operations after it, sent through the fixture's edit or refused_edit.
 * Where a test depends on the events of its own edit, it first clears those already queued, or an
 * older event could satisfy the check. Each test makes its own documents, so undo depths and item
 * counts can be stated exactly.
 */
#include "core/qlm-ffi/dispatch/editing/tests/editing_test.h"

namespace qlm_test {
namespace {

using ApplyEdit = EditingTest;

// The doubled braces are fmt's escape for single ones. The title goes between single quotes as it
// is, so it must not contain a quote or a backslash.
std::string retitle(std::string_view title) {
  return fmt::format("ops {{ set_property {{ path: 'title' value {{ string_value: '{}' }} }} }}", title);
}

// Follows one edit through its whole life: announced, undone, redone, and still there after the
// core is reopened.
TEST_F(ApplyEdit, IsAnnouncedCoalescedUndoneAndSavedAtClose) {
  const std::uint64_t id = add_song(core, "Grace");
  const std::string document = named("song", id);
  core.events().clear();

  const auto first = edit(document, retitle("G") + " label: 'Edit title' coalesce_key: 'title'");
  // The checks below index into this list, so they rely on the document, undo and save events
  // arriving in that order. The assertion on its size stops the test before an index can run past
  // the end.
  const auto events = core.events().take(
      {pb::Event::kDocumentChanged, pb::Event::kUndoStateChanged, pb::Event::kSaveStateChanged});
  ASSERT_GE(events.size(), 3);
  EXPECT_EQ(events[0].document_changed().revision(), first.revision());
  EXPECT_EQ(events[1].undo_state_changed().next_undo_label(), "Edit title");
  EXPECT_EQ(events[2].save_state_changed().state(), pb::SAVE_STATE_DIRTY);

  // The depth matches but the label does not, so nothing is undone. The plain undo that follows
  // still finds the step, which shows that the mismatch left the history alone.
  EXPECT_FALSE(
      core.call<pb::UndoRequest>("document { {} } expect_depth: 1 expect_label: 'Other'", document).undone());
  EXPECT_EQ(undo(document).label(), "Edit title");
  EXPECT_EQ(song(id).title(), "Grace");
  // With no step left, undo answers false instead of refusing.
  EXPECT_FALSE(undo(document).undone());
  EXPECT_TRUE(core.call<pb::RedoRequest>("document { {} }", document).redone());

  // No save is requested before this, so the redone title "G" can only be read back if closing
  // wrote it.
  core.reopen();
  EXPECT_EQ(song(id).title(), "G");
}

// Each bad operation follows a good retitle, so a batch applied in part would show up as a changed
// title.
TEST_F(ApplyEdit, ABadOperationRefusesTheWholeBatch) {
  const std::uint64_t id = add_show(core, "Notices");
  const std::string document = named("show", id);
  // Operation, status and a piece of the message. The show has two slides, so slide_index 2 is the
  // first index past the end. Most messages say ops[1], because the retitle takes ops[0]; ids are
  // printed as sixteen hex digits.
  const std::tuple<std::string, pb::Response::QlmStatus, std::string> cases[] = {
      {"", invalid_arg, "ops[1]: this build cannot read this op: kind: field is required and was not set"},
      {"set_property { path: 'a[' }", invalid_arg,
       "ops[1]: this build cannot read this op: set_property.path: an index is not closed"},
      {"set_property { path: 'style.size' element_index: 4 }", invalid_arg,
       R"(slide 0's is "slides[0].style.size")"},
      {"set_property { path: 'notes' element_index: 1 }", invalid_arg,
       R"(beside the slide-level path "notes", got 1)"},
      {"set_property { path: 'title' value { shadow_value { shadow { } } } }", invalid_arg,
       "set_property.value.shadow_value.shadow.color"},
      {"set_theme { target: -1 }", invalid_arg, "set_theme.target: no variant of this enum has value -1"},
      {"tidy_boxes { }", invalid_arg, "ops[1]: this build cannot read this op: kind: separating and tidying"},
      {"move_slides { }", invalid_arg, "a strip edit is the only op of its batch"},
      {"remove_boxes { elements { element_index: 3 kind: 1 } }", not_found,
       "ops[1]: no element 3 on the slide"},
      {"use_as_element { slide_index: 2 }", invalid_arg, "ops[1]: slide 2 is past the end of 2 slides"},
      {"insert_new_element { kind: 4 media: 9 }", not_found,
       "ops[1]: not found: media 0000000000000009, which the library does not hold"},
      {"remove_slide { slide_index: 2 }", invalid_arg,
       "ops[1]: slide_index: expected an index from 0 to 1 (there are 2), got 2"},
      {"set_property { path: 'colour' value { bool_value: true } }", not_found,
       "ops[1]: colour: no such field"},
  };
  for (const auto& [op, status, sentence] : cases) {
    EXPECT_THAT(refused_edit(document, retitle("Changed") + "ops { " + op + " }"),
                IsRefusal(status, HasSubstr(sentence)));
  }
  // Checked once after all the cases: a retitle that slipped through in any of them would still be
  // visible here, as a new title or an unsaved document.
  EXPECT_EQ(show(id).title(), "Notices");
  EXPECT_EQ(undo_state(document).save_state(), pb::SAVE_STATE_SAVED);
  // Both requests carry no operations, yet the theme is refused as read-only, so that reason is
  // reported ahead of the empty batch.
  EXPECT_THAT(refused_edit("theme: 1", ""), IsRefusal(invalid_arg, HasSubstr("read-only")));
  EXPECT_THAT(refused_edit(document, ""), IsRefusal(invalid_arg, "ApplyEdit carries no ops"));
}

TEST_F(ApplyEdit, APlaylistIsRepublishedByAnEditAndByItsUndo) {
  const std::string document = named("playlist", add_playlist(core, "Sunday"));
  // Waits for a published playlist and answers how many items it resolved to.
  const auto items_published = [&] {
    return core.events().wait_for(pb::Event::kPlaylistResolved).playlist_resolved().resolved().items_size();
  };
  // A publication left from before the edit would have no items and could be mistaken for the
  // edit's own.
  core.events().clear();

  edit(document, fmt::format("ops {{ set_playlist_items {{ items {{ song {{ song: {} }} }} }} }}",
                             add_song(core, "Grace")));
  EXPECT_EQ(items_published(), 1);
  undo(document);
  EXPECT_EQ(items_published(), 0);

  // The path in the message goes through the group, items[0].items[0], and 255 appears as its hex
  // form ff.
  EXPECT_THAT(refused_edit(document,
                           "ops { set_playlist_items { items { group { items { show { show: 255 } } } } } }"),
              IsRefusal(invalid_arg,
                        "the playlist names show 00000000000000ff at items[0].items[0].show, which is not in "
                        "this library"));
}

// Whether the live state has a next item shows which version of the playlist is on air: one item
// leaves nothing after item 0, two items leave one.
TEST_F(ApplyEdit, UndoAndRedoOfTheLivePlaylistReachTheAir) {
  const std::uint64_t grace = add_song(core, "Grace");
  const std::uint64_t id = add_playlist(core, "Sunday", {song_item(grace)});
  const std::string document = named("playlist", id);
  core.call<pb::SetLivePlaylistRequest>("playlist: {}", id);
  core.call<pb::GoToRequest>("item_index: 0");
  // Clearing after the match matters because the test waits for the same value more than once.
  // Without it, the wait after the undo could be met by the state seen before the edit.
  const auto wait_until_next_item_is = [&](bool there) {
    core.events().wait_until([&](const pb::Event& event) {
      return event.has_live_state_changed() && event.live_state_changed().has_next_item_index() == there;
    });
    core.events().clear();
  };
  wait_until_next_item_is(false);

  // The operation replaces the whole list, so it names the song twice; {0} puts the same argument
  // in both places.
  edit(document, fmt::format("ops {{ set_playlist_items {{ items {{ {0} }} items {{ {0} }} }} }}",
                             song_item(grace).ShortDebugString()));
  wait_until_next_item_is(true);
  undo(document);
  wait_until_next_item_is(false);
  core.call<pb::RedoRequest>("document { {} }", document);
  wait_until_next_item_is(true);
}

// A failure to read a playlist that shows the song must not fail the song's edit or apply it
// twice.
TEST_F(ApplyEdit, AnEditLandsOnceThoughThePlaylistsThatShowItCannotBeRead) {
  const std::uint64_t hymn = add_song(core, "Hymn");
  const std::uint64_t sunday = add_playlist(core, "Sunday", {song_item(hymn)});
  // Resolves the playlist while its file can still be read, before the fault below is set.
  core.call<pb::GetResolvedPlaylistRequest>("playlist: {}", sunday);
  const std::string document = named("song", hymn);
  {
    // Fails only opening and reading .qlmlist files; 0 lets every other step and file through, so
    // the song itself can still be edited. The fault ends with this block.
    const qlm_base::ScopedFileFault unreadable([](qlm_base::FileStep step, const std::filesystem::path& path) {
      const bool reads = step == qlm_base::FileStep::open || step == qlm_base::FileStep::read;
      return reads && path.extension() == ".qlmlist" ? EIO : 0;
    });
    core.events().clear();
    EXPECT_FALSE(edit(document, retitle("Grace")).unchanged());
    EXPECT_THAT(core.events().take({pb::Event::kPlaylistResolved}), IsEmpty());
  }
  // A depth of 1 shows that the edit was recorded as a single step.
  EXPECT_EQ(undo_state(document).undo_depth(), 1);
  EXPECT_EQ(song(hymn).title(), "Grace");
}

// Compares an item that was already in the playlist with one that an edit adds.
TEST_F(ApplyEdit, OnlyANewBackgroundVideoIsMadeToLoop) {
  const std::uint64_t id = add_playlist(core, "Sunday");
  const std::string document = named("playlist", id);
  const std::uint64_t clip = add_media_row("video");
  const auto backdrop = [&](std::string_view end) {
    return fmt::format("items {{ media {{ media: {} layer: LAYER_KIND_BACKGROUND {} }} }}", clip, end);
  };
  const auto set_items = [](const std::string& items) {
    return "ops { set_playlist_items { " + items + " } }";
  };

  edit(document, set_items(backdrop("end: END_ACTION_HOLD")));
  // Neither copy names an end. The first stands where the holding item was and keeps holding; the
  // second is new and comes back looping.
  edit(document, set_items(backdrop("") + backdrop("")));
  EXPECT_THAT(refused_edit(document, set_items(backdrop("end: END_ACTION_NEXT"))),
              IsRefusal(invalid_arg, StartsWith("items[0].media.end: expected hold or loop")));

  const auto items = playlist(id).items();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0].media().end(), pb::PlaylistItem::MediaItemRef::END_ACTION_HOLD);
  EXPECT_EQ(items[1].media().end(), pb::PlaylistItem::MediaItemRef::END_ACTION_LOOP);
}

// Carries one selection through duplicate, fill and remove, passing the picks from each answer to
// the next request.
TEST_F(ApplyEdit, StripEditsNameTheirStepAndLandTheirPicks) {
  const std::uint64_t id = add_show(core, "Notices", {"One", "Two", "Three"});
  const std::string document = named("show", id);
  // No picks are sent, so the arrow starts at the first slide and extends to the second. Two
  // slides are picked, hence "Duplicate 2".
  const auto picked =
      core.call<pb::StripReadRequest>("document { {} } arrow { step: 1 extend: true }", document);
  EXPECT_EQ(picked.panel().duplicate_label(), "Duplicate 2");

  const auto copies =
      edit(document, "ops { duplicate_slides { picks { " + picked.picks().ShortDebugString() + " } } }")
          .picks();
  // The copies land at 2 and 3, straight after the originals at 0 and 1, and the answer picks them
  // by slide id.
  EXPECT_THAT(copies.picked(), ElementsAre(show(id).slides(2).id(), show(id).slides(3).id()));

  // These are slide positions, the two copies. Sending the same fill again changes nothing and
  // says so.
  const std::string fill = "ops { fill_slides { slides: [2, 3] color { r: 1 a: 1 } } }";
  EXPECT_FALSE(edit(document, fill).unchanged());
  EXPECT_TRUE(edit(document, fill).unchanged());
  EXPECT_EQ(
      core.call<pb::StripReadRequest>("document { {} } picks { {} }", document, copies.ShortDebugString())
          .panel()
          .fill()
          .r(),
      1);

  const auto removal =
      edit(document, "ops { remove_slides { picks { " + copies.ShortDebugString() + " } } }");
  // The answer splits its sentence into a count and an action. The undo label has its own wording.
  EXPECT_EQ(removal.removed() + " " + removal.removed_action(), "2 slides removed");
  EXPECT_EQ(undo_state(document).next_undo_label(), "Delete slides");
}

// The steps build on each other: the later refusals are judged against Psalm 23, the range set
// just before them.
TEST_F(ApplyEdit, APassageReadsTypedReferencesAndChecksJoins) {
  install_bibles(core);
  const std::uint64_t id = core.call<pb::CreatePassageRequest>("text: 'John 3:16-18 KJV'").passage();
  const std::string document = named("passage", id);
  const auto slides = [&] {
    return core.call<pb::ListDerivedSlidesRequest>("document { {} }", document).slides();
  };

  // Three verses with 17 joined to 16 make two slides. Typing the same range with a short book
  // name is no change, and the join survives it.
  edit(document, "ops { set_passage_joins { joins { chapter: 3 verse: 17 } } }");
  EXPECT_TRUE(edit(document, "ops { set_passage_range { text: 'Jn 3:16-18' } }").unchanged());
  ASSERT_EQ(slides().size(), 2);
  EXPECT_EQ(slides()[0].verses(1).starts_by(), pb::PassageVerse::STARTS_BY_JOINED);

  edit(document, "ops { set_passage_range { text: 'Psalm 23' } }");
  // Psalm 23 has six verses and gets one slide for each.
  EXPECT_EQ(slides().size(), 6);

  // Verse 23:1 opens the range, so there is no slide above it to join.
  const std::pair<std::string, std::string> refused[] = {
      {"set_passage_range { text: ' ' }", "ops[0]: SetPassageRange's text is empty, which names no verses"},
      {"set_passage_range { text: 'Nowhere 1' }", R"(ops[0]: "Nowhere 1" is not a reference: )"},
      {"set_passage_joins { joins { chapter: 23 verse: 1 } }",
       "ops[0]: verse 23:1 cannot join the slide above"},
      {"set_property { path: 'translation' value { string_value: 'niv' } }",
       R"(ops[0]: translation "niv" is not on this library's shelf)"},
  };
  for (const auto& [op, sentence] : refused) {
    EXPECT_THAT(refused_edit(document, "ops { " + op + " }"), IsRefusal(invalid_arg, StartsWith(sentence)));
  }
}

// Rendering a song and applying the text must be a round trip. Comparing the debug strings covers
// the whole message, not just the words.
TEST_F(ApplyEdit, ASongsRenderedTextAppliesBackUnchanged) {
  const std::uint64_t id = add_song(core, sample_song("Hymn", {"One\nTwo", "Three"}));
  const pb::Song before = song(id);
  pb::RenderSongTextRequest render;
  *render.mutable_sections() = before.sections();
  pb::ApplySongTextRequest apply;
  apply.set_song(id);
  apply.set_text(core.call(render).text());
  // Each section starts with its heading, and a blank line separates it from the next.
  EXPECT_EQ(apply.text(), "Verse\nOne\nTwo\n\nVerse\nThree");
  core.call(apply);
  EXPECT_EQ(song(id).DebugString(), before.DebugString());
  EXPECT_THAT(core.refusal<pb::RenderSongTextRequest>("sections { }"),
              IsRefusal(invalid_arg, HasSubstr("RenderSongText:")));
}

}  // namespace
}  // namespace qlm_test

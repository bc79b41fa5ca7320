/*
 * Checks how plain text is turned into songs and shows, and how such edits are undone, redone and
 * saved. Applied text is compared with the document: a real change becomes an undo step and raises
 * document, undo and save events in that order, while unchanged text raises none of them. For
 * shows, slides whose text survives keep their identity and styling. Several tests make saving
 * fail through a guard that works for as long as it is in scope.
 */
#include "tests/support/engine/library_test.h"

namespace qlm_test {
namespace {

// Four blocks but three sections, as the second Chorus repeats the first. The raw string keeps \n
// as two characters, which become line breaks when the request text is parsed. The chord line is
// there to be recognised and left out of the lyrics.
constexpr std::string_view sheet =
    R"(Verse 1\nG  C  D\nFirst words\n\nChorus\nSing it\n\nVerse 2\nMore words\n\nChorus\nSing it)";

class DocumentText : public LibraryTest {
 protected:
  // Lists the three kinds of event in the order they were raised. They are taken from the queue,
  // so the next call sees only later ones.
  std::vector<pb::Event::BodyCase> document_events() const {
    std::vector<pb::Event::BodyCase> bodies;
    for (const pb::Event& event : core.events().take(
             {pb::Event::kDocumentChanged, pb::Event::kUndoStateChanged, pb::Event::kSaveStateChanged})) {
      bodies.push_back(event.body_case());
    }
    return bodies;
  }

  std::vector<std::string> words_of(std::uint64_t id) const {
    std::vector<std::string> words;
    for (const pb::Slide& slide : show(id).slides()) {
      // A slide without elements gives an empty string, so the result keeps one entry for each
      // slide and positions still line up.
      words.push_back(slide.elements().empty() ? "" : slide.elements(0).text().content().static_text());
    }
    return words;
  }
};

TEST_F(DocumentText, APastedSheetBecomesSectionsAndAnArrangement) {
  const auto parsed = core.call<pb::ParseSongTextRequest>("text: '{}'", sheet);
  EXPECT_EQ(parsed.sections_size(), 3);
  // Section ids start at 1 and sequence positions at 0, so [1, 2, 3, 2] and [0, 1, 2, 1] say the
  // same thing. The repeated 2 is the Chorus coming back.
  EXPECT_THAT(parsed.arrangement().section_ids(), ElementsAre(1, 2, 3, 2));
  EXPECT_THAT(parsed.arrangement().sequence(), ElementsAre(0, 1, 2, 1));
  EXPECT_TRUE(parsed.tagged() && parsed.had_chords());

  const std::uint64_t id = add_song(core, "Pasted");
  core.call<pb::ApplySongTextRequest>("song: {} text: '{}' paste: true", id, sheet);
  const pb::Song pasted = song(id);
  EXPECT_THAT(pasted.sections(0).lines(), ElementsAre("First words"));
  EXPECT_THAT(pasted.arrangements(0).sequence(), ElementsAre(0, 1, 2, 1));
  // The chords are gone from the lines, and this tag is what records that they were there.
  EXPECT_THAT(pasted.tags(), ElementsAre("had-chords"));

  // With the chord line removed nothing is left to sing, so the paste is refused and does not
  // empty the song.
  EXPECT_THAT(core.refusal<pb::ApplySongTextRequest>("song: {} text: 'G  C  D' paste: true", id),
              IsRefusal(invalid_arg, "ApplySongText: the pasted text holds no lyrics"));
}

TEST_F(DocumentText, AnEditIsAnnouncedUndoneAndRedone) {
  const std::uint64_t id = add_song(core, sample_song("Typed", {"Old"}));
  const auto no_autosave = disk_full_for(".qlmsong");
  const auto type = [&](std::string_view words) {
    return core.call<pb::ApplySongTextRequest>("song: {} text: 'Verse\\n{}'", id, words);
  };

  // Sending the same words leaves no undo step either: after the real change, the undo below
  // succeeds at depth 1.
  EXPECT_FALSE(type("Old").changed());
  EXPECT_THAT(document_events(), IsEmpty());
  EXPECT_TRUE(type("New").changed());
  EXPECT_THAT(document_events(), ElementsAre(pb::Event::kDocumentChanged, pb::Event::kUndoStateChanged,
                                             pb::Event::kSaveStateChanged));

  // The guard states what the caller believes is on top of the undo stack. Depth and label must
  // both fit; otherwise the call still succeeds but reports that nothing was undone.
  const auto undo = [&](std::string_view guard) {
    return core.call<pb::UndoRequest>("document { song: {} } {}", id, guard).undone();
  };
  EXPECT_FALSE(undo("expect_depth: 2 expect_label: 'Edit lyrics'"));
  EXPECT_FALSE(undo("expect_depth: 1 expect_label: 'Other'"));
  EXPECT_TRUE(undo("expect_depth: 1 expect_label: 'Edit lyrics'"));
  EXPECT_THAT(song(id).sections(0).lines(), ElementsAre("Old"));
  EXPECT_EQ(core.call<pb::GetUndoStateRequest>("document { song: {} }", id).next_redo_label(), "Edit lyrics");

  EXPECT_EQ(core.call<pb::RedoRequest>("document { song: {} }", id).label(), "Edit lyrics");
  EXPECT_THAT(song(id).sections(0).lines(), ElementsAre("New"));
}

TEST_F(DocumentText, AFailedSaveIsRetriedOnRequest) {
  const std::uint64_t id = add_song(core, "Unlucky");
  const auto retry = [&] {
    return core.call<pb::RetrySaveRequest>("document { song: {} }", id).save_state();
  };
  // With nothing waiting to be saved, a retry just reports the saved state.
  EXPECT_EQ(retry(), pb::SAVE_STATE_SAVED);
  {
    // The disk is full only inside this block, so the edit fails to save there and the retry after
    // it can succeed.
    const auto full = disk_full_for(".qlmsong");
    core.call<pb::ApplySongTextRequest>("song: {} text: 'Verse\\nNew'", id);
    const pb::Event failed = core.events().wait_until(
        [](const pb::Event& event) { return event.save_state_changed().state() == pb::SAVE_STATE_FAILED; });
    EXPECT_EQ(failed.save_state_changed().error(), "the disk is full");
  }
  // The reply still says failed, because the retry has only been asked for at that point. Success
  // shows up later, as the autosave event.
  EXPECT_EQ(retry(), pb::SAVE_STATE_FAILED);
  EXPECT_EQ(core.events().wait_for(pb::Event::kAutosaveCompleted).autosave_completed().song(), id);
}

TEST_F(DocumentText, AShowKeepsTheSlidesThatItsTextKeeps) {
  const std::uint64_t id = add_show(core, "Notices", {"One", "Two", "Three", "Four"});
  // Makes the whole of "Two" bold, to see whether styling follows the word when text is put before
  // it.
  core.call<pb::ApplyEditRequest>(
      "document { show: {} } ops { style_text { slide_index: 1 len: 3 bold: true } }", id);
  const pb::Show before = show(id);

  // Slide by slide: "One" stays, "Two" gains a line, "Three" is dropped, "Four" moves up from
  // index 3 to 2, and "Five" is new. Ids therefore have to follow the text and not the position.
  core.call<pb::ApplyShowTextRequest>(R"(show: {} text: 'One\n\nAnd\nTwo\n\nFour\n\nFive')", id);
  EXPECT_THAT(words_of(id), ElementsAre("One", "And\nTwo", "Four", "Five"));
  const pb::Show after = show(id);
  EXPECT_EQ(after.slides(1).id(), before.slides(1).id());
  EXPECT_EQ(after.slides(2).id(), before.slides(3).id());
  const pb::InlineRun& bold = after.slides(1).elements(0).text().inline_runs(0);
  // "And" and its line break push "Two" along by four characters, so the bold must end at 4 + 3 =
  // 7.
  EXPECT_EQ(bold.start() + bold.len(), 7);

  // One undo takes back the whole rewrite, the dropped slide included.
  core.call<pb::UndoRequest>("document { show: {} }", id);
  EXPECT_THAT(words_of(id), ElementsAre("One", "Two", "Three", "Four"));
}

TEST_F(DocumentText, AShowRefusesTextThatWouldLoseSomething) {
  // Slides are parted by blank lines, so an empty one has nothing to stand for it in the text. The
  // message counts from 1 and calls it slide 2.
  const std::uint64_t with_empty = add_show(core, "Gap", {"One", ""});
  EXPECT_THAT(core.refusal<pb::ApplyShowTextRequest>("show: {} text: 'One'", with_empty),
              IsRefusal(invalid_arg, StartsWith("ApplyShowText: slide 2 of this show is empty, so")));

  const std::uint64_t with_placed = add_show(core, "Placed", {"One"});
  core.call<pb::ApplyEditRequest>(
      "document { show: {} } ops { insert_new_element { kind: STAGE_ELEMENT_KIND_SHAPE } }", with_placed);
  // The inserted shape makes this a placed slide, and empty text accounts for none of those;
  // applying it would lose the shape.
  EXPECT_THAT(core.refusal<pb::ApplyShowTextRequest>("show: {} text: ''", with_placed),
              IsRefusal(invalid_arg, HasSubstr("holds 1 placed slide(s) and the text says 0")));
}

TEST_F(DocumentText, UndoRefusesWhatIsNeverEdited) {
  EXPECT_THAT(core.refusal<pb::UndoRequest>(), IsRefusal(invalid_arg, "Undo carries no document"));
  // A document field that is present but empty gets a different message from a missing one.
  EXPECT_THAT(core.refusal<pb::RedoRequest>("document { }"),
              IsRefusal(invalid_arg, "Redo carries a document that names no kind"));
  EXPECT_THAT(core.refusal<pb::GetUndoStateRequest>("document { transition: 4 }"),
              IsRefusal(invalid_arg, StartsWith("GetUndoState cannot name a saved transition")));
  // Theme 1 is built in and read-only, so it has no edits to undo.
  EXPECT_THAT(core.refusal<pb::UndoRequest>("document { theme: 1 }"),
              IsRefusal(invalid_arg, HasSubstr("read-only")));
}

}  // namespace
}  // namespace qlm_test

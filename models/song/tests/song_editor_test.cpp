#include <cerrno>

#include "core/qlm-base/file_faults.h"
#include "models/editor/filmstrip/filmstrip_model.h"
#include "models/song/editor/song_editor_view_model.h"
#include "models/song/song_preview_source.h"
#include "tests/support/models/model_test.h"

namespace qlm {
namespace {

using namespace qlm_test;

// Three sections, indexed 0 to 2 and labelled V1, C and V2. The blank line cuts the first into two
// slides, so the song has four.
const QString hymn = "Verse\nOne\nTwo\n\nThree\n\nChorus\nRejoice\n\nVerse\nFour";

// Stands in for the text view: reports the caret wherever it is put.
struct CaretHost final : SongLyricsCaretHost {
  // Registers itself for exactly as long as it lives, as the lyrics refer to it without owning it.
  explicit CaretHost(SongLyrics& lyrics) : lyrics(lyrics) { lyrics.addLyricsCaretHost(*this); }
  ~CaretHost() override { lyrics.removeLyricsCaretHost(*this); }

  bool isActiveLyricsHost() const override { return isActive; }
  // Remembers the offset as well as reporting it, so that tests can see which host was asked; -1
  // means none was placed.
  void placeLyricsCaret(int at, bool) override { lyrics.noteLyricsCaret(offset = at); }

  SongLyrics& lyrics;
  bool isActive = false;
  int offset = -1;
};

// Holds an editor on a song that is first created in the engine. The editor is declared before the
// references into it, which bind to its members.
class SongEditorTest : public ModelTest {
 protected:
  SongEditorTest() {
    // Set before start(), so that a refusal while starting is recorded too.
    editor.onRefusal = recordRefusals();
    editor.start();
  }

  void writeHymn() {
    editor.beginNewSong("Abide");
    ASSERT_TRUE(editor.lyrics.setLyricsText(hymn));
  }

  // Read from the engine rather than the editor, to show that an edit really arrived.
  pb::Song stored() { return engine.call<pb::GetSongRequest>("song: {}", editor.songId()).song(); }
  // The selected arrangement's subtitle in the menu spells out its order, such as "V1 C V2".
  QString order() { return arrangements.menu().at(arrangements.selectedArrangementIndex()).subtitle; }
  // The engine names the step that it would undo next, which is the last edit made.
  QString lastStep() {
    return qs(
        engine.call<pb::GetUndoStateRequest>("document { song: {} }", editor.songId()).next_undo_label());
  }

  SongEditorViewModel editor{core, add_song(engine, message<pb::Song>("title: 'New song'"))};
  SongArrangements& arrangements = editor.arrangements;
  SongProperties& properties = editor.properties;
};

// Runs each edit on the result of the one before, so the list is a script: a tag is added before
// one is removed, and a second arrangement exists before it is renamed or chosen.
TEST_F(SongEditorTest, EveryEditMatchesTheEngineAndUndoesAndRedoes) {
  writeHymn();
  const auto theme = add_theme(engine, "Night");
  // Chunk 1 of the first verse, the slide that says "Three".
  const SongNoteSlide slide{editor.song->sections(0).id(), 1};
  using Field = SongPropertyField;
  const std::vector<std::pair<QString, std::function<bool()>>> edits{
      {"Change key", [&] { return properties.setKey("Am"); }},
      {"Edit title", [&] { return properties.setTitle("Abide with Me"); }},
      {"Edit authors", [&] { return properties.commitProperty(Field::authors, " Ann ,, Bo"); }},
      {"Change CCLI number", [&] { return properties.commitProperty(Field::ccli, " 42 "); }},
      {"Change tempo", [&] { return properties.commitProperty(Field::tempo, "96 bpm"); }},
      {"Change copyright", [&] { return properties.commitProperty(Field::copyright, "© Ann"); }},
      {"Change time signature", [&] { return properties.setTimeSignature("6/8"); }},
      {"Change where the credit shows",
       [&] { return properties.setCreditPlacement(pb::CREDIT_PLACEMENT_NONE); }},
      {"Edit tags", [&] { return properties.addTag("hymn, evening"); }},
      {"Edit tags", [&] { return properties.removeTag(0); }},
      {"Change theme", [&] { return properties.setTheme(theme); }},
      {"Clear theme", [&] { return properties.setTheme(0); }},
      {"Edit note", [&] { return editor.notes.typeNote("Softly", slide); }},
      {"Edit note", [&] { return editor.notes.typeNote("", slide); }},
      {"Reorder arrangement", [&] { return arrangements.appendToken(1); }},
      {"Duplicate arrangement", [&] { return arrangements.duplicateSelectedArrangement(); }},
      {"Rename arrangement", [&] { return arrangements.renameArrangement(1, " Short "); }},
      {"Add arrangement", [&] { return arrangements.newArrangement(); }},
      {"Set default arrangement", [&] { return arrangements.chooseArrangement(1); }},
      {"Remove arrangement", [&] { return arrangements.removeArrangement(0); }},
      {"Edit lyrics", [&] { return editor.lyrics.setLyricsText("Verse\nOne"); }},
  };
  for (const auto& [label, edit] : edits) {
    SCOPED_TRACE(utf8(label));
    // Copied, because the edit, undo and redo all replace the editor's song.
    const pb::Song before = editor.song();
    ASSERT_TRUE(edit());
    const pb::Song after = editor.song();
    // The texts cover the whole message, so an edit that the editor predicts differently from the
    // engine shows up in any field.
    EXPECT_EQ(after.DebugString(), stored().DebugString());
    EXPECT_EQ(lastStep(), label);
    // Redo follows undo, so that the next edit again starts from the edited song.
    ASSERT_TRUE(editor.undo());
    EXPECT_EQ(editor.song->DebugString(), before.DebugString());
    ASSERT_TRUE(editor.redo());
    EXPECT_EQ(editor.song->DebugString(), after.DebugString());
  }
  // The undo title reaches the editor a little later than the edit, so it is waited for.
  EXPECT_TRUE(eventually([&] { return editor.undoState->undoTitle() == "Undo Edit lyrics"; }));
  EXPECT_TRUE(refusals.empty());
}

// Some of these calls answer true and others false, but the revision must stand still for all of
// them.
TEST_F(SongEditorTest, SendsNothingThatChangesNothing) {
  writeHymn();
  const auto revision = editor.revision();
  // Only the line ends differ, and they are normalized before comparing.
  EXPECT_TRUE(editor.lyrics.setLyricsText(QString(hymn).replace("\n", "\r\n")));
  // Nothing is left once blanks are dropped, which equals the authors that the song already has:
  // none.
  EXPECT_TRUE(properties.commitProperty(SongPropertyField::authors, " , "));
  EXPECT_FALSE(properties.setTempo(0));
  EXPECT_FALSE(properties.setCreditPlacement(pb::CREDIT_PLACEMENT_FIRST_SLIDE));
  EXPECT_FALSE(properties.clearKey());
  // Equal to the present name once trimmed.
  EXPECT_FALSE(arrangements.renameArrangement(0, " Default "));
  // Token 1 already stands before token 2.
  EXPECT_FALSE(arrangements.moveTokenBefore(1, 2));
  // The order has three tokens, so there is no token 5.
  EXPECT_FALSE(arrangements.moveToken(5, 0));
  EXPECT_FALSE(arrangements.chooseArrangement(0));
  EXPECT_EQ(editor.revision(), revision);
}

// A becomes Am, then the key is cleared. The picker still remembers the minor side, so picking E
// gives Em.
TEST_F(SongEditorTest, KeepsTheKeyPickerOnTheSideItWasOn) {
  properties.setKey("A");
  EXPECT_TRUE(properties.chooseKeyMinor(true));
  EXPECT_TRUE(properties.clearKey());
  EXPECT_TRUE(properties.pickKeyRoot("E"));
  EXPECT_EQ(stored().key(), "Em");
}

TEST_F(SongEditorTest, ANewSongGetsItsArrangementWithItsFirstHeading) {
  editor.beginNewSong("  ");
  // A blank title sends the focus to the title field.
  EXPECT_TRUE(editor.titleFocus.take());
  editor.lyrics.setLyricsText("Just words");
  EXPECT_TRUE(editor.showsNewSongTip());
  // Words without a heading do not yet make an arrangement.
  EXPECT_FALSE(arrangements.selected());

  editor.lyrics.setLyricsText("Just words\n\nchorus");
  EXPECT_EQ(arrangements.selectedArrangementName(), "Default");
  editor.lyrics.setLyricsText("Just words\n\nchorus\nRejoice\n\nBridge");
  // The words above the first heading count as a verse. A kind that occurs once gets no number.
  EXPECT_EQ(order(), "V C B");
  // Offset 14 lies within "chorus", which starts at 12. The heading is capitalized and an empty
  // line opens below it, with the caret there at 19.
  EXPECT_EQ(editor.lyrics.enterOnHeading(14),
            (SongLyricsEdit{"Just words\n\nChorus\n\nRejoice\n\nBridge", 19}));
  // Offset 3 is in "Just words", which is no heading.
  EXPECT_FALSE(editor.lyrics.enterOnHeading(3));
}

TEST_F(SongEditorTest, ReadsAPastedSheetAndSaysWhatItMade) {
  // A single stanza shows no structure to read, so it is not taken as a sheet.
  EXPECT_FALSE(editor.lyrics.pasteLyrics("One stanza\nof two lines"));
  ASSERT_TRUE(
      editor.lyrics.pasteLyrics("G  C  D\r\nFirst verse\r\n\r\nRejoice\r\n\r\nSecond verse\r\n\r\nRejoice"));
  // Both "Rejoice" stanzas become one section that is sung twice, so four stanzas make three
  // sections.
  EXPECT_EQ(order(), "V1 C V2 C");
  EXPECT_EQ(
      editor.lyrics.notice(),
      "Made 3 sections and 4 slides. The Chorus is written once and sung 2 times, so a change to it changes "
      "every time it is sung. A stanza that repeats was read as the chorus. Chord lines were left out.");
  EXPECT_EQ(arrangements.sectionMeta(1), "1 slide · sung 2×");
  // The song has words by now, so even a sheet with headings is not taken.
  EXPECT_FALSE(editor.lyrics.pasteLyrics(hymn));
}

TEST_F(SongEditorTest, TakesASheetPastedUnderABareHeading) {
  // A heading without words still leaves room for a sheet, whose own headings then replace it.
  ASSERT_TRUE(editor.lyrics.setLyricsText("Verse\n"));
  ASSERT_TRUE(editor.lyrics.pasteLyrics("Verse 1\nFirst verse\n\nChorus\nRejoice"));
  EXPECT_EQ(order(), "V C");
  // The same kind of sheet is declined once there are words under the headings.
  EXPECT_FALSE(editor.lyrics.pasteLyrics("Verse 1\nAgain\n\nChorus\nRejoice"));
}

TEST_F(SongEditorTest, FollowsOthersEditsButLeavesTheTextAsTyped) {
  // Typed with a small letter and trailing blank lines, which the stored song would not give back
  // in this form.
  editor.lyrics.setLyricsText("verse\nOne\n\n");
  engine.call<pb::ApplyEditRequest>(
      "document { song: {} } ops { set_property { path: 'title' value { string_value: 'Theirs' } } }",
      editor.songId());
  // Waiting for the title first proves that the foreign edit has arrived before the text is
  // checked.
  ASSERT_TRUE(eventually([&] { return editor.pageTitle() == "Theirs"; }));
  EXPECT_EQ(editor.lyrics.text(), "verse\nOne\n\n");

  // This one changes the words themselves, so the typed text must give way.
  engine.call<pb::ApplySongTextRequest>("song: {} text: 'chorus\\nTwo'", editor.songId());
  EXPECT_TRUE(eventually([&] { return editor.lyrics.text() == "Chorus\nTwo"; }));
}

TEST_F(SongEditorTest, ARefusedEditChangesNothing) {
  writeHymn();
  // The engine refuses edits to a song in the trash, which makes both calls below fail.
  ASSERT_TRUE(editor.moveToTrash());
  EXPECT_FALSE(editor.lyrics.setLyricsText("Other words"));
  EXPECT_FALSE(properties.setTitle("Other"));
  EXPECT_EQ(editor.lyrics.text(), hymn);
  EXPECT_EQ(editor.pageTitle(), "Abide");
  // One for the lyrics and one for the title; moving to the trash added none.
  EXPECT_EQ(refusals.size(), 2U);
}

TEST_F(SongEditorTest, TokenKeysAnswerWhereTheKeyboardGoes) {
  using enum ArrangementTokenKey;
  writeHymn();
  struct Step {
    ArrangementTokenKey key;
    int position;
    std::optional<int> next;
    QString order;
  };
  // Each step works on the order left by the one before. Focusing past the start stays at 0, while
  // a move that cannot happen answers nothing. Removing the last token, 3, focuses 2; removing the
  // only one leaves nowhere to go. V2 keeps its number after V1 has left the order.
  for (const Step& step : std::vector<Step>{{focusPrevious, 0, 0, "V1 C V2"},
                                            {focusNext, 2, 2, "V1 C V2"},
                                            {movePrevious, 0, {}, "V1 C V2"},
                                            {duplicate, 1, 2, "V1 C C V2"},
                                            {moveNext, 2, 3, "V1 C V2 C"},
                                            {remove, 3, 2, "V1 C V2"},
                                            {remove, 0, 0, "C V2"},
                                            {remove, 1, 0, "C"},
                                            {remove, 0, {}, ""}}) {
    EXPECT_EQ(arrangements.performTokenKey(step.key, step.position), step.next) << utf8(step.order);
    EXPECT_EQ(order(), step.order);
  }
  // The order is empty, but the verse is still in the song.
  EXPECT_TRUE(arrangements.sectionIsUnsung(0));
}

TEST_F(SongEditorTest, RemovingAnArrangementKeepsTheDefaultAndTheSelectionRight) {
  writeHymn();
  // Makes four arrangements, so the ones at 2 and 3 are "Arrangement 3" and "Arrangement 4".
  for (int more = 0; more < 3; ++more) arrangements.newArrangement();
  arrangements.selectArrangement(2);
  // Everything after index 0 moves down by one. Names are compared, because they show that
  // selection and default still mean the same arrangements.
  arrangements.removeArrangement(0);
  EXPECT_EQ(arrangements.selectedArrangementName(), "Arrangement 3");
  EXPECT_EQ(arrangements.defaultArrangement()->name(), "Arrangement 4");
  // Removes the default itself. Two are left, and the default becomes index 1, which is also the
  // selected one.
  arrangements.removeArrangement(2);
  EXPECT_TRUE(arrangements.selectedIsDefault());
  EXPECT_EQ(stored().default_arrangement(), 1U);
}

TEST_F(SongEditorTest, SendsTheCaretToTheActiveHostOrElseTheNewest) {
  writeHymn();
  CaretHost first(editor.lyrics), second(editor.lyrics);
  arrangements.placeCursor(1);
  // The last line before the caret is the whole word, so the caret stands at the end of the line.
  EXPECT_EQ(hymn.left(second.offset).section('\n', -1), "Rejoice");
  // Neither host is active, so only the newer one was asked.
  EXPECT_EQ(first.offset, -1);
  first.isActive = true;
  arrangements.placeCursor(0);
  EXPECT_EQ(hymn.left(first.offset), "Verse\nOne");
}

TEST_F(SongEditorTest, EachRunOfNoteTypingIsOneUndoStep) {
  writeHymn();
  const SongNoteSlide slide{editor.song->sections(1).id(), 0};
  editor.notes.typeNote("Key", slide);
  // Leaving ends the run. The two edits after it form a second one, so a single undo goes back to
  // "Key" and not to "Key c".
  editor.notes.leaveNote();
  editor.notes.typeNote("Key c", slide);
  editor.notes.typeNote("Key change", slide);
  editor.undo();
  EXPECT_EQ(editor.notes.note(slide), "Key");
}

TEST_F(SongEditorTest, AFailedSaveShowsItsBannerUntilARetrySucceeds) {
  {
    // Fails only the rename of song files, as on a full disk; other file steps go through. The
    // fault ends with this block, so the retry below can succeed.
    const qlm_base::ScopedFileFault fullDisk([](qlm_base::FileStep step, const std::filesystem::path& path) {
      return step == qlm_base::FileStep::rename && path.extension() == ".qlmsong" ? ENOSPC : 0;
    });
    writeHymn();
    ASSERT_TRUE(eventually([&] { return editor.saveBanner->isShowing; }));
    EXPECT_EQ(editor.saveIndicator().status, "Couldn't save");
  }
  editor.retrySave();
  EXPECT_TRUE(eventually([&] { return editor.saveIndicator().status == "Saved"; }));
  EXPECT_FALSE(editor.saveBanner->isShowing);
}

// The chorus is appended to the order, giving V1 C V2 C and five slides: One and Two, Three,
// Rejoice, Four, Rejoice.
class SongFilmstripTest : public SongEditorTest {
 protected:
  SongFilmstripTest() {
    writeHymn();
    arrangements.appendToken(1);
    film.show(source);
    // Slides are read in the background. A fatal assertion cannot be used in a constructor, hence
    // EXPECT.
    EXPECT_TRUE(eventually([&] { return film.thumbs->size() == 5; }));
  }

  // Puts the caret before the first match of the word and tells the strip at once, so the index
  // can be read without waiting.
  int currentAfterCaretAt(const QString& word) {
    editor.lyrics.noteLyricsCaret(int(hymn.indexOf(word)));
    film.sourceChanged();
    return film.currentIndex();
  }

  // Plays the filmstrip's part by hand: plan, list the slides, render the text, then take both.
  // The keys are thus fresh after an edit, with no wait for the strip.
  std::vector<PreviewKey> keys() {
    auto plan = source->makeRead();
    const auto listed = engine.call<pb::ListDerivedSlidesRequest>("document { song: {} }", editor.songId());
    std::vector<PreviewKey> made;
    for (auto& slide : plan.take(listed.slides(), engine.send(*plan.text))) made.push_back(slide.key);
    return made;
  }

  // Without a host, a caret requested by the source would have nowhere to go.
  CaretHost host{editor.lyrics};
  std::shared_ptr<SongPreviewSource> source = std::make_shared<SongPreviewSource>(editor);
  FilmstripModel film{core, clock};
};

TEST_F(SongFilmstripTest, TheCurrentSlideAndTheCaretFollowEachOther) {
  EXPECT_EQ(currentAfterCaretAt("Two"), 0);
  // The match starts on the blank line between the two slides of the verse, which counts as the
  // later one.
  EXPECT_EQ(currentAfterCaretAt("\nThree"), 1);
  EXPECT_EQ(currentAfterCaretAt("Rejoice"), 2);

  // The second time that the chorus is sung.
  ASSERT_TRUE(film.selectSlide(4));
  // Slides 2 and 4 show the same words; the cursor token keeps 4 from falling back to 2.
  EXPECT_EQ(film.currentIndex(), 4);
  EXPECT_EQ(arrangements.tokenMark(1), ArrangementTokenMark::sameSection);
  ASSERT_TRUE(film.selectSlide(1));
  EXPECT_EQ(hymn.left(host.offset).section('\n', -1), "Three");
  EXPECT_EQ(noteSlide(film), (SongNoteSlide{editor.song->sections(0).id(), 1}));

  // Takes the second verse out of the order. V1 C C leaves four slides, and the caret in "Four"
  // then has none to show.
  arrangements.removeToken(2);
  ASSERT_TRUE(eventually([&] { return film.thumbs->size() == 4; }));
  EXPECT_EQ(currentAfterCaretAt("Four"), -1);
  EXPECT_TRUE(film.isUnsung());
}

TEST_F(SongFilmstripTest, OnlyTheSlidesThatChangedGetNewKeys) {
  // Gives one mark per slide: a dot for an equal key, an x for a new one.
  const auto changed = [this](const std::function<void()>& edit) {
    const auto before = keys();
    edit();
    const auto after = keys();
    QString marks;
    for (std::size_t index = 0; index < before.size(); ++index)
      marks += before[index] == after.at(index) ? '.' : 'x';
    return marks;
  };
  // Only the second slide holds the word.
  EXPECT_EQ(changed([&] { editor.lyrics.setLyricsText(QString(hymn).replace("Three", "Tree")); }), ".x...");
  // A note is not part of the slide's picture, so no key changes.
  EXPECT_EQ(changed([&] { editor.notes.typeNote("Softly", {editor.song->sections(0).id(), 0}); }), ".....");
  EXPECT_EQ(changed([&] { properties.setCopyright("© Ann"); }), "xxxxx");
}

}  // namespace
}  // namespace qlm

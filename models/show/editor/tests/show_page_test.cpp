/*
 * Checks the rest of the show's page: title, theme, notes, styles, adding to a playlist, and
 * saving. The tests mostly ask two things of a change, whether it makes exactly one undo step and
 * whether it is in the stored show afterwards. Undo labels and the save state arrive some time
 * after the call that caused them, so the tests wait for those before going on. Two tests also
 * close and reopen parts of the chain or make the disk fail on purpose.
 */
#include <cerrno>

#include "core/qlm-base/file_faults.h"
#include "models/chrome/toast_model.h"
#include "models/editor/editor_key_commands.h"
#include "models/show/editor/tests/show_editor_fixture.h"

namespace qlm {
namespace {

using namespace qlm_test;

class ShowPageTest : public ShowEditorTest {
 protected:
  ShowPageTest() {
    EXPECT_TRUE(editor.words.setWordsText("Welcome\n\nLet us pray"));
    // The filmstrip's source tells the editor which slide it is on.
    pb::DerivedSlide first;
    first.mutable_slide()->set_slide(editor.show->slides(0).id());
    pb::DerivedSlide second;
    second.mutable_slide()->set_slide(editor.show->slides(1).id());
    google::protobuf::RepeatedPtrField<pb::DerivedSlide> derived;
    *derived.Add() = first;
    *derived.Add() = second;
    editor.words.noteSlides(derived);
  }

  // Undoes every step back to the one named, checking each label on the way, then redoes them all.
  void undoAndRedo(const QStringList& labels, const std::function<void()>& atStart,
                   const std::function<void()>& atEnd) {
    // Labels run from the newest step to the oldest. Each is awaited before the undo, since the
    // undo state follows the edit with a delay. A failed ASSERT leaves only this helper, and the
    // calling test goes on.
    for (const QString& label : labels) {
      ASSERT_TRUE(eventually([&] { return editor.undoState->nextUndoLabel == label; }))
          << label.toStdString();
      ASSERT_TRUE(editor.undo());
    }
    atStart();
    for (qsizetype step = 0; step < labels.size(); ++step) ASSERT_TRUE(editor.redo());
    atEnd();
  }
};

TEST_F(ShowPageTest, TitleThemeNoteAndStylesAreEachOneStep) {
  const auto theme = add_theme(engine, "Night");
  // Typing the title is one step.
  ASSERT_TRUE(editor.setTitle("Mor"));
  ASSERT_TRUE(editor.setTitle("Morning"));
  EXPECT_FALSE(editor.setTitle("Morning"));
  ASSERT_TRUE(editor.setTheme(theme));
  EXPECT_FALSE(editor.setTheme(theme));
  EXPECT_EQ(editor.themeChoices().size(), 1U);
  EXPECT_EQ(ShowWords::themeName(theme, editor.themeChoices()), "Night");

  editor.currentSlide = 1;
  ASSERT_TRUE(editor.notes.typeNote("S"));
  ASSERT_TRUE(editor.notes.typeNote("Sit"));
  EXPECT_FALSE(editor.notes.typeNote("Sit"));
  EXPECT_EQ(editor.notes.stageNote(), "Sit");

  ASSERT_TRUE(editor.styles.setStyle(ShowStyleKey::size, "1.25"));
  EXPECT_FALSE(editor.styles.setStyle(ShowStyleKey::size, "1.25"));
  EXPECT_FALSE(editor.styles.setStyle(ShowStyleKey::size, "big"));
  // The last two digits are the alpha, and 00 would make the background fully transparent, so it
  // is turned down.
  EXPECT_FALSE(editor.styles.setStyle(ShowStyleKey::background, "#11223300"));
  editor.styles.setStyleScope(ShowStyleScope::slide);
  ASSERT_TRUE(editor.styles.setStyle(ShowStyleKey::background, "#112233"));
  const auto items = editor.styles.styleItems({"Inter"});
  ASSERT_EQ(items.size(), 3U);
  EXPECT_EQ(items[0].value, "#112233FF");
  // The background was set with the slide scope and so overrides the show. The size was set before
  // that on the show itself, so slide 1 merely inherits it.
  EXPECT_TRUE(items[0].overridden);
  EXPECT_EQ(items[2].value, "1.25");
  EXPECT_FALSE(items[2].overridden);
  // 0x33 is 51, and 51 / 255 is 0.2.
  EXPECT_EQ(stored().slides(1).style().background().b(), 0x33 / 255.0F);
  ASSERT_TRUE(editor.styles.clearStyle(ShowStyleKey::background));
  EXPECT_FALSE(editor.styles.clearStyle(ShowStyleKey::background));

  const pb::Show edited = stored();
  EXPECT_EQ(edited.title(), "Morning");
  EXPECT_EQ(edited.theme(), theme);
  EXPECT_EQ(edited.slides(1).notes(), "Sit");
  EXPECT_EQ(edited.style().size(), 1.25F);
  // Newest first, the three style steps are clearing the background, setting it, and setting the
  // size. "S" and "Sit" merged into one note step, as "Mor" and "Morning" did into one title step,
  // so six undos reach the start.
  undoAndRedo(
      {"Edit style", "Edit style", "Edit style", "Edit note", "Change theme", "Edit title"},
      [&] {
        EXPECT_EQ(stored().title(), "");
        EXPECT_EQ(editor.show->title(), "");
        EXPECT_EQ(editor.notes.stageNote(), "");
      },
      [&] { EXPECT_EQ(stored().SerializeAsString(), edited.SerializeAsString()); });

  ASSERT_TRUE(editor.setTheme(0));
  ASSERT_TRUE(eventually([&] { return editor.undoState->nextUndoLabel == "Clear theme"; }));
  EXPECT_TRUE(refusals.empty());
  // The editor stops before its core closes, and the engine is reopened last, so the checks that
  // follow read what was saved and not what was in memory.
  editor.stop();
  core.close();
  engine.reopen();
  EXPECT_EQ(stored().title(), "Morning");
  EXPECT_EQ(stored().slides(1).notes(), "Sit");
}

TEST_F(ShowPageTest, ANoteRunEndsWhenTheFieldIsLeftOrAnotherSlideIsTyped) {
  editor.currentSlide = 0;
  ASSERT_TRUE(editor.notes.typeNote("A"));
  const QString first = editor.notes.noteCoalesceKey();
  editor.currentSlide = 1;
  ASSERT_TRUE(editor.notes.typeNote("B"));
  editor.currentSlide = 0;
  ASSERT_TRUE(editor.notes.typeNote("AB"));
  // "A" on slide 0, "B" on slide 1 and "AB" back on slide 0 are three runs, so returning to a
  // slide does not resume its earlier run.
  EXPECT_EQ(editor.notes.noteCoalesceKey(), qformat("show:{}:note:3", editor.showId()));
  EXPECT_NE(editor.notes.noteCoalesceKey(), first);
  // Undo from the field takes the step and starts a new run.
  ASSERT_TRUE(editor.notes.noteCommand(SongEditorKeyCommand::undo));
  // Only "AB" is taken back. The "A" typed before the visit to slide 1 is a step of its own and
  // stays.
  EXPECT_EQ(editor.notes.stageNote(), "A");
  ASSERT_TRUE(editor.notes.typeNote("AC"));
  EXPECT_EQ(editor.notes.noteCoalesceKey(), qformat("show:{}:note:4", editor.showId()));
}

TEST_F(ShowPageTest, OnlyAnotherEditorsChangeIsReadAgain) {
  int reads = 0;
  editor.show.onChange(&editor, [&] { ++reads; });
  ASSERT_TRUE(editor.setTitle("Mine"));
  // The echo of an edit made here carries the editor's own revision.
  ASSERT_TRUE(eventually([&] { return editor.undoState->nextUndoLabel == "Edit title"; }));
  // Delivers whatever is still waiting, so that a needless second read would be counted before the
  // check for exactly one.
  QCoreApplication::processEvents();
  EXPECT_EQ(reads, 1);
  engine.call<pb::ApplyEditRequest>(
      "document { show: {} } ops { set_property { path: 'title' value { string_value: 'Theirs' } } }",
      editor.showId());
  ASSERT_TRUE(eventually([&] { return editor.show->title() == "Theirs"; }));
  EXPECT_EQ(reads, 2);
}

TEST_F(ShowPageTest, TheAddedToastUndoesTheAddOnlyWhileItIsTheNewestStep) {
  const auto playlist = add_playlist(engine, " Sunday ");
  const auto other = add_song(engine, "Other");
  ToastModel toasts(clock);
  editor.toast = &toasts;
  editor.setPlaylistTarget({playlist, " Sunday "});
  EXPECT_EQ(editor.pageAddState().refusal, std::nullopt);
  // The editor leaves the writing to this callback and goes by its answer. The op replaces the
  // whole list, so the playlist holds one item after each add, whatever it held before.
  editor.playlistWriter = [&](std::uint64_t show) {
    engine.call<pb::ApplyEditRequest>(
        "document { playlist: {} } ops { set_playlist_items { items { show { show: {} } } } } label: 'Add "
        "show'",
        playlist, show);
    return true;
  };
  const auto items = [&] {
    return engine.call<pb::GetPlaylistRequest>("playlist: {}", playlist).playlist().items_size();
  };

  ASSERT_TRUE(editor.addToPlaylist());
  ASSERT_TRUE(toasts.current());
  EXPECT_EQ(toasts.current()->text(), "Added to Sunday");
  // Another edit of the playlist comes between: the toast's Undo must not take that one back.
  engine.call<pb::ApplyEditRequest>(
      "document { playlist: {} } ops { set_playlist_items { items { song { song: {} } } } } label: 'Add "
      "song'",
      playlist, other);
  // The newest step is now "Add song", so this undo does nothing. A count of 1 would fit either
  // outcome, and it is the song check that tells them apart.
  toasts.undo();
  EXPECT_EQ(items(), 1);
  EXPECT_EQ(engine.call<pb::GetPlaylistRequest>("playlist: {}", playlist).playlist().items(0).has_song(),
            true);

  ASSERT_TRUE(editor.addToPlaylist());
  // With nothing in between, the add is the newest step, and undoing it brings back the list that
  // held the song.
  toasts.undo();
  EXPECT_EQ(items(), 1);
  EXPECT_TRUE(engine.call<pb::GetPlaylistRequest>("playlist: {}", playlist).playlist().items(0).has_song());

  editor.setPlaylistTarget({0, ""});
  EXPECT_EQ(editor.pageAddState().refusal,
            "Choose a playlist first — there is nowhere to add this show to yet.");
  EXPECT_FALSE(editor.addToPlaylist());
  // A name of blanks alone is treated as no name, so the sentence says "this playlist".
  EXPECT_EQ(ShowEditorModel::alreadyIn("  "), "Already in this playlist.");
}

TEST_F(ShowPageTest, AFailedSaveSaysWhyUntilARetrySucceeds) {
  {
    // Makes just the rename of a show file fail with a full disk, and 0 lets the other file steps
    // through. The fault ends with this block, so the retry below meets a working disk.
    const qlm_base::ScopedFileFault fullDisk([](qlm_base::FileStep step, const std::filesystem::path& path) {
      return step == qlm_base::FileStep::rename && path.extension() == ".qlmshow" ? ENOSPC : 0;
    });
    // The edit itself succeeds although the file cannot be written, and the failure shows up later
    // through the save state.
    ASSERT_TRUE(editor.setTitle("Full"));
    ASSERT_TRUE(eventually([&] { return editor.saveBanner->isShowing; }));
    EXPECT_EQ(editor.saveStatus(), "Couldn't save");
    EXPECT_EQ(editor.saveTone(), SaveIndicatorTone::error);
    ASSERT_TRUE(editor.saveError());
    EXPECT_FALSE(editor.saveError()->isEmpty());
  }
  editor.retrySave();
  ASSERT_TRUE(eventually([&] { return editor.saveStatus() == "Saved"; }));
  EXPECT_FALSE(editor.saveBanner->isShowing);
  EXPECT_FALSE(editor.saveError());
}

}  // namespace
}  // namespace qlm

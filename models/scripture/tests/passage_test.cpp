/*
 * Checks the passage list and the passage editor against the test engine. Opening an editor first
 * creates its passage through the list, and edits then go through the engine, which answers with
 * slides, title and undo labels. Changes made by another editor or by a direct engine call arrive
 * later, so those checks wait with eventually(). Refusals from the list and the editors are
 * gathered in one place, so a test can also prove that a failed step stayed silent.
 */
#include <gmock/gmock.h>

#include "models/scripture/passage/passage_list_model.h"
#include "models/scripture/passage/passage_preview_source.h"
#include "tests/support/models/model_test.h"

namespace qlm {
namespace {

using qlm_test::eventually;

class PassageTest : public qlm_test::ModelTest {
 protected:
  PassageTest() : ModelTest(Bibles::bundled) {
    list.onRefusal = recordRefusals();
    list.start();
  }

  // The same reference gives the same passage, so two calls open two editors on one passage. The
  // text must be a reference the list accepts, since value() throws on an empty result. The caller
  // owns the editor and may destroy it early.
  std::unique_ptr<PassageEditorModel> open(const QString& reference, std::uint64_t themePlaylist = 0) {
    auto editor = std::make_unique<PassageEditorModel>(core, list.create(reference).value(), themePlaylist);
    editor->onRefusal = recordRefusals();
    EXPECT_TRUE(editor->open());
    return editor;
  }

  // The verse numbers, as in "1+2 3".
  static QString cut(const PassageEditorModel& editor) {
    QStringList slides;
    for (const PassageBodySlide& slide : editor.slides()) {
      QStringList verses;
      for (const PassageBodyVerse& verse : slide.verses) verses << QString::number(verse.verse);
      slides << verses.join('+');
    }
    return slides.join(' ');
  }

  PassageListModel list{core};
};

TEST_F(PassageTest, TheListMakesEachPassageOnceAndSaysNothingOfOtherText) {
  const auto made = list.create(" Ps 46:1-3\n");
  ASSERT_TRUE(made);
  // "Ps" and "Psalm" name the same passage, so the second call returns the first one's id and adds
  // nothing.
  EXPECT_EQ(list.create("Psalm 46:1-3"), made);
  EXPECT_EQ(list.create("amazing grace"), std::nullopt);
  EXPECT_EQ(list.passages->size(), 1);
  EXPECT_THAT(refusals, testing::IsEmpty());

  // This passage bypasses the list, which learns of it from the engine, hence the wait.
  engine.call<pb::CreatePassageRequest>("text: 'John 1'");
  EXPECT_TRUE(eventually([&] { return list.passages->size() == 2; }));
}

TEST_F(PassageTest, SlidesJoinAndSplitButNotAcrossAGap) {
  // Each verse starts on its own slide: "1 2 3 10" becomes "1+2 3 10" and then "1+2+3 10". The
  // third join fails because 10 does not follow 3.
  const auto editor = open("Ps 46:1-3, 10");
  EXPECT_TRUE(editor->joinWithNext());
  EXPECT_TRUE(editor->joinWithNext());
  EXPECT_FALSE(editor->joinWithNext());
  EXPECT_EQ(cut(*editor), "1+2+3 10");

  // A slide cannot be split at its first verse, as nothing would remain before it. Splitting at
  // verse 2 makes it the first of a new slide.
  EXPECT_FALSE(editor->split(editor->slides()[0].verses[0]));
  EXPECT_TRUE(editor->split(editor->slides()[0].verses[1]));
  EXPECT_EQ(cut(*editor), "1 2+3 10");
  EXPECT_TRUE(eventually([&] { return editor->undoState->nextUndoLabel == "Split slide"; }));

  // Steps far beyond the three slides. Undo leaves two, so the focus must end on the last of them,
  // index 1.
  editor->step(5);
  EXPECT_TRUE(editor->undo());
  EXPECT_EQ(cut(*editor), "1+2+3 10");
  EXPECT_EQ(editor->focusedSlide(), 1);
  EXPECT_TRUE(editor->redo());
  EXPECT_FALSE(editor->redo());
  EXPECT_THAT(refusals, testing::IsEmpty());
}

TEST_F(PassageTest, TheTitleKeepsTheLastReferenceThatTheEngineTook) {
  const auto editor = open("Ps 46:1-3");
  EXPECT_TRUE(editor->setTitleText("jn 3:16-17"));
  // The rejected text stays visible and marks the title as bad, while the slides keep verses 16
  // and 17 of the last accepted reference.
  EXPECT_FALSE(editor->setTitleText("jn 3:16-17 x"));
  EXPECT_TRUE(editor->titleIsBad());
  EXPECT_EQ(editor->titleText(), "jn 3:16-17 x");
  EXPECT_EQ(cut(*editor), "16 17");

  // Ending the edit drops the bad text and shows the accepted reference in its full form, with an
  // en dash.
  editor->endTitleEditing();
  EXPECT_FALSE(editor->titleIsBad());
  EXPECT_EQ(editor->titleText(), "John 3:16–17");
  EXPECT_THAT(refusals, testing::IsEmpty());
}

TEST_F(PassageTest, FollowsAnEditMadeElsewhereAndTellsTheFilmstrip) {
  auto editor = open("Ps 23:1");
  PassagePreviewSource source(*editor);
  const PreviewKey before = source.readState();
  // A second, short-lived editor on the same passage makes the change, so the first can learn of
  // it through the engine alone.
  EXPECT_TRUE(open("Ps 23:1")->setTranslation("web"));
  ASSERT_TRUE(eventually([&] { return editor->translation() == "web"; }));
  // The verse text must be fetched again too, not just the translation's code.
  EXPECT_TRUE(editor->slides()[0].verses[0].text.contains("Yahweh"));
  EXPECT_NE(source.readState(), before);

  // The source outlives its editor and must then answer with nothing instead of reaching into it.
  editor.reset();
  EXPECT_FALSE(source.document());
  EXPECT_FALSE(source.select(0));
}

TEST_F(PassageTest, NamesTheThemeOfItsPlaylist) {
  const auto playlist = qlm_test::add_playlist(engine, "Sunday");
  const auto editor = open("Ps 23", playlist);
  EXPECT_EQ(editor->themeName(), "Library default");
  // The braces around no text are filled in order, first with the playlist's id and then with the
  // new theme's.
  engine.call<pb::ApplyEditRequest>(
      "document { playlist: {} } label: 'Theme' ops { set_theme { theme: {} target: THEME_TARGET_DOCUMENT } }",
      playlist, qlm_test::add_theme(engine, "Advent"));
  EXPECT_TRUE(eventually([&] { return editor->themeName() == "Advent"; }));
}

TEST_F(PassageTest, APassageThatIsGoneDoesNotOpen) {
  // No passage has this id. Building the editor is harmless; open() is what fails, with a single
  // refusal.
  PassageEditorModel editor(core, 404, 0);
  editor.onRefusal = recordRefusals();
  EXPECT_FALSE(editor.open());
  EXPECT_EQ(refusals.size(), 1);
}

}  // namespace
}  // namespace qlm

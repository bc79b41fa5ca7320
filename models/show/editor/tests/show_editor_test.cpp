#include "models/show/editor/show_editor_model.h"
#include "models/show/editor/tests/show_editor_fixture.h"

namespace qlm {
namespace {

using namespace qlm_test;

TEST_F(ShowEditorTest, ABlankShowOpensAndItsWordsBecomeSlides) {
  EXPECT_EQ(editor.wordsState(), ShowWordsState::editable);
  EXPECT_EQ(editor.show->slides_size(), 1);
  // The step that made the show is never offered as Undo.
  EXPECT_FALSE(editor.undoState->canUndo());
  EXPECT_FALSE(editor.undo());

  ASSERT_TRUE(editor.words.setWordsText("Welcome\nall\n\nLet us pray"));
  EXPECT_EQ(editor.wordsText(), "Welcome\nall\n\nLet us pray\n\n");
  EXPECT_EQ(storedWords(), (QStringList{"Welcome\nall", "Let us pray"}));
  // The pending line adds a slide.
  ASSERT_TRUE(editor.words.setWordsText(editor.wordsText() + "Amen"));
  EXPECT_EQ(storedWords(), (QStringList{"Welcome\nall", "Let us pray", "Amen"}));
  // Typing merges into one step.
  ASSERT_TRUE(eventually([&] { return editor.undoState->nextUndoLabel == "Edit slides"; }));
  EXPECT_EQ(editor.undoState->undoDepth, 2U);

  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(storedWords(), QStringList{""});
  // A slide without words is one line holding the wordless mark.
  EXPECT_EQ(editor.wordsText(), ShowInserts::wordlessLine + "\n\n");
  ASSERT_TRUE(editor.redo());
  EXPECT_EQ(storedWords(), (QStringList{"Welcome\nall", "Let us pray", "Amen"}));

  EXPECT_TRUE(refusals.empty());
  editor.stop();
  core.close();
  engine.reopen();
  EXPECT_EQ(storedWords(), (QStringList{"Welcome\nall", "Let us pray", "Amen"}));
}

}  // namespace
}  // namespace qlm

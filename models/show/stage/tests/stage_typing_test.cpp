#include <gmock/gmock.h>

#include "models/show/stage/tests/show_stage_fixture.h"
#include "platform/strings.h"

namespace qlm {
namespace {

using namespace qlm_test;

QString storedWords(const pb::Slide& slide, std::uint32_t element) {
  if (element >= static_cast<std::uint32_t>(slide.elements_size())) return {};
  return qs(slide.elements(static_cast<int>(element)).text().content().static_text());
}

TEST_F(ShowStageTest, TypesIntoABoxWithReturnBackspaceAndUndo) {
  // An inserted text box opens for typing at once, and the stage's picture leaves it out.
  const ShowStageBox box = inserted(ShowStageInsertKind::text);
  ASSERT_TRUE(stage.typing());
  EXPECT_EQ(stage.typing()->element, box.element);
  EXPECT_EQ(stage.leftOut(), box.element);
  EXPECT_EQ(nextUndo(), "Insert text box");

  // Each accepted write is read back: the editor holds the words as they are typed.
  stage.typeWords("Hello");
  stage.typeWords("Hello there");
  EXPECT_EQ(storedWords(slide(), box.element), "Hello there");
  EXPECT_EQ(stage.session().written, "Hello there");
  EXPECT_EQ(stage.typing()->words, "Hello there");
  EXPECT_EQ(nextUndo(), "Edit words");

  // Words just typed are what Bold styles, and only they.
  stage.noteTypingRange(11, 6);
  ASSERT_TRUE(stage.barHasWords());
  EXPECT_TRUE(stage.toggleBarStyle(ShowTextToggle::bold));
  ASSERT_EQ(stage.typing()->runs.size(), 1U);
  EXPECT_EQ(stage.typing()->runs[0].start(), 6U);
  EXPECT_EQ(stage.typing()->runs[0].len(), 5U);
  EXPECT_TRUE(stage.typing()->keepsCaret);
  EXPECT_TRUE(stage.barIsOn(ShowTextToggle::bold));

  // Return in a placed box makes a box under it and opens that one.
  const std::uint32_t first = stage.typing()->element;
  EXPECT_TRUE(stage.enterInBox());
  ASSERT_TRUE(stage.typing());
  const std::uint32_t under = stage.typing()->element;
  EXPECT_NE(under, first);
  EXPECT_EQ(stage.typing()->words, "");

  // Backspace at the start of the empty box removes it and goes back to the one above.
  EXPECT_TRUE(stage.backspaceInBox());
  ASSERT_TRUE(stage.typing());
  EXPECT_EQ(stage.typing()->words, "Hello there");

  // Undo in the box steps back through the typing and keeps the box open.
  EXPECT_TRUE(stage.undoInBox(false));
  ASSERT_TRUE(stage.typing());
  EXPECT_TRUE(stage.leaveTyping());
  EXPECT_FALSE(stage.typing());
  EXPECT_FALSE(stage.leftOut());
  EXPECT_FALSE(stage.undoInBox(false));
  EXPECT_TRUE(refusals.empty());
}

TEST_F(ShowStageTest, EscapeOnAnEmptiedNewBoxUndoesItsInsert) {
  const std::uint32_t before = depth();
  inserted(ShowStageInsertKind::text);
  stage.typeWords("   ");
  EXPECT_EQ(depth(), before + 1);  // Blank words write nothing.
  EXPECT_TRUE(stage.leaveTyping());
  EXPECT_EQ(depth(), before);
  EXPECT_TRUE(refusals.empty());
}

class EmptySlideTest : public ShowStageTest {
 protected:
  EmptySlideTest() : ShowStageTest({"Welcome"}) {
    pb::EditOp op;
    op.mutable_insert_slide()->set_slide_index(1);
    op.mutable_insert_slide()->mutable_slide();
    EXPECT_TRUE(editor.sendEdits({op}, "New slide"));
    editor.currentSlide = 1;
  }
};

TEST_F(EmptySlideTest, TypingOnAnEmptySlideMakesItsFirstBox) {
  EXPECT_FALSE(stage.typeOnStage(" "));
  EXPECT_TRUE(stage.typeOnStage("H"));
  ASSERT_TRUE(stage.typing());
  stage.typeWords("Hi");
  EXPECT_EQ(storedWords(slide(1), stage.typing()->element), "Hi");
  EXPECT_FALSE(stage.typeOnStage("x"));  // A box is open.
  EXPECT_TRUE(stage.leaveTyping());
  EXPECT_TRUE(refusals.empty());
}

TEST_F(ShowStageTest, ADoubleClickOpensTypingOnlyOnABoxNotDragged) {
  stage.keep();
  const auto rows = stage.panel().rows;
  ASSERT_EQ(rows.size(), 1U);
  ASSERT_TRUE(rows[0].frame);
  const QPointF inside = at(rows[0].frame->x + 0.01, rows[0].frame->y + 0.01);
  stage.press(inside, view, false);
  stage.dragged(inside + at(0.05, 0), view, true);
  stage.cancelDrag();
  EXPECT_FALSE(stage.release(true));
  stage.press(inside, view, false);
  EXPECT_FALSE(stage.release(false));
  stage.press(inside, view, false);
  EXPECT_TRUE(stage.release(true));
  ASSERT_TRUE(stage.typing());
  EXPECT_EQ(stage.typing()->words, "Welcome\nto church");
  // Return in a slide's one box is a line of its own.
  EXPECT_FALSE(stage.enterInBox());
  EXPECT_TRUE(refusals.empty());
}

}  // namespace
}  // namespace qlm

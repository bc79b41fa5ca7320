#include <gmock/gmock.h>

#include "models/show/stage/tests/show_stage_fixture.h"

namespace qlm {
namespace {

using namespace qlm_test;
using testing::DoubleNear;
using testing::ElementsAre;

TEST_F(ShowStageTest, SelectsMovesResizesAndNudgesInViewPoints) {
  const ShowStageBox shape = inserted(ShowStageInsertKind::shape);
  EXPECT_EQ(shape.kind, pb::STAGE_ELEMENT_KIND_SHAPE);
  EXPECT_EQ(nextUndo(), "Insert shape");
  // The words became boxes of their own under the shape; the panel lists the top first.
  ASSERT_EQ(stage.panel().rows.size(), 3U);
  EXPECT_EQ(stage.panel().rows.front().kind, pb::STAGE_ELEMENT_KIND_SHAPE);
  ASSERT_TRUE(stage.panel().selected);
  EXPECT_EQ(stage.panel().selected->title, "Shape");

  // A press that travels less than the threshold is a click: nothing moves.
  stage.press(centre(shape), view, false);
  stage.dragged(centre(shape) + at(0.002, 0.001), view, true);
  EXPECT_FALSE(stage.drag());
  stage.release();
  EXPECT_EQ(nextUndo(), "Insert shape");

  // A free move: no guides, no grid, held on the canvas by the engine.
  stage.press(centre(shape), view, false);
  stage.dragged(centre(shape) - at(0.1, 0.05), view, true);
  ASSERT_TRUE(stage.drag());
  EXPECT_FALSE(stage.drag()->showsGrid);
  EXPECT_TRUE(stage.drag()->guides.empty());
  ASSERT_EQ(stage.drag()->outlines.size(), 1U);
  EXPECT_EQ(
      stage.drag()->tag,
      QString("%1, %2").arg(wholePercent(shape.bounds.x - 0.1)).arg(wholePercent(shape.bounds.y - 0.05)));
  EXPECT_EQ(stage.snapCatches(), 0);
  stage.release();
  EXPECT_FALSE(stage.drag());
  EXPECT_EQ(nextUndo(), "Move box");
  ASSERT_EQ(stage.selection().size(), 1U);
  const ShowStageBox moved = stage.selection().front();
  EXPECT_THAT(moved.bounds.x, DoubleNear(shape.bounds.x - 0.1, 1e-4));
  EXPECT_THAT(moved.bounds.y, DoubleNear(shape.bounds.y - 0.05, 1e-4));

  // Within the reach just outside the bottom right corner: a resize, though the point is off the box.
  const QPointF corner = at(moved.bounds.x + moved.bounds.width, moved.bounds.y + moved.bounds.height);
  stage.press(corner + QPointF(6, 6), view, false);
  stage.dragged(corner + QPointF(6, 6) + at(0.05, 0.04), view, true);
  ASSERT_TRUE(stage.drag());
  EXPECT_EQ(stage.drag()->tag, QString("%1 × %2")
                                   .arg(wholePercent(moved.bounds.width + 0.05))
                                   .arg(wholePercent(moved.bounds.height + 0.04)));
  stage.release();
  EXPECT_EQ(nextUndo(), "Resize box");
  EXPECT_THAT(stage.selection().front().bounds.width, DoubleNear(moved.bounds.width + 0.05, 1e-4));

  // Three arrow presses on one slide are one undo step.
  const std::uint32_t before = depth();
  const double left = stage.selection().front().bounds.x;
  EXPECT_TRUE(stage.nudge(1, 0, false));
  EXPECT_TRUE(stage.nudge(1, 0, false));
  EXPECT_TRUE(stage.nudge(1, 0, false));
  EXPECT_EQ(depth(), before + 1);
  EXPECT_EQ(nextUndo(), "Move box");
  EXPECT_THAT(stage.selection().front().bounds.x, DoubleNear(left + 0.03, 1e-4));

  // Snapping on: a move lands on a guide or the grid, draws the grid, and counts a catch.
  stage.press(centre(stage.selection().front()), view, false);
  stage.dragged(centre(stage.selection().front()) + at(0.013, 0.007), view, false);
  ASSERT_TRUE(stage.drag());
  EXPECT_TRUE(stage.drag()->showsGrid);
  EXPECT_FALSE(stage.drag()->guides.empty());
  EXPECT_EQ(stage.snapCatches(), 1);
  stage.dragged(centre(stage.selection().front()) + at(0.0131, 0.007), view, false);
  EXPECT_EQ(stage.snapCatches(), 1);
  stage.cancelDrag();
  EXPECT_EQ(nextUndo(), "Move box");
  EXPECT_TRUE(refusals.empty());
}

TEST_F(ShowStageTest, MarqueeShiftAndClickShapeTheSelectionAndDeleteRemovesIt) {
  inserted(ShowStageInsertKind::shape);
  // Off the canvas: the selection clears and a marquee starts at the canvas edge.
  stage.press(QPointF(-40, -40), view, false);
  EXPECT_TRUE(stage.selection().empty());
  stage.dragged(at(1.2, 1.2), view, false);
  ASSERT_TRUE(stage.drag() && stage.drag()->marquee);
  EXPECT_EQ(*stage.drag()->marquee, ShowStageRect(0, 0, 1, 1));
  stage.release();
  ASSERT_EQ(stage.selection().size(), 3U);
  EXPECT_EQ(stage.outlines().size(), 3U);
  EXPECT_TRUE(stage.handleFaces(view).empty());

  // A plain click on one box of a selection selects it on release; Shift takes one out.
  const ShowStageBox top = stage.selection().back();
  stage.press(centre(top), view, false);
  EXPECT_EQ(stage.selection().size(), 3U);
  stage.release();
  EXPECT_THAT(stage.selection(), ElementsAre(top));
  EXPECT_EQ(stage.handleFaces(view).size(), 4U);
  stage.press(at(0.001, 0.001), view, false);
  stage.dragged(at(0.999, 0.999), view, false);
  stage.release();
  stage.press(centre(top), view, true);
  EXPECT_EQ(stage.selection().size(), 2U);
  EXPECT_FALSE(stage.drag());

  EXPECT_TRUE(stage.removeSelected());
  EXPECT_TRUE(stage.selection().empty());
  EXPECT_EQ(nextUndo(), "Delete boxes");
  EXPECT_EQ(stage.panel().rows.size(), 1U);
  EXPECT_TRUE(stage.clearSelection() == false);

  // Not editable: presses select nothing and Delete deletes nothing.
  stage.setEditable(false);
  stage.press(at(0.5, 0.5), view, false);
  EXPECT_TRUE(stage.selection().empty());
  EXPECT_FALSE(stage.removeSelected());
  EXPECT_TRUE(stage.panel().rows.empty());
  EXPECT_TRUE(refusals.empty());
}

TEST_F(ShowStageTest, KeepsTheSelectionOnBoxesThatStillExistAfterEditsElsewhere) {
  const ShowStageBox shape = inserted(ShowStageInsertKind::shape);
  // Another editor moves the shape: the selection follows with the new bounds.
  engine.call<pb::ApplyEditRequest>(
      "document { show: {} } label: 'Move box' ops { place_boxes { elements { element_index: {} kind: "
      "STAGE_ELEMENT_KIND_SHAPE } from { x: {} y: {} w: {} h: {} } to { x: 0.1 y: 0.1 w: {} h: {} } } }",
      showId, shape.element, shape.bounds.x, shape.bounds.y, shape.bounds.width, shape.bounds.height,
      shape.bounds.width, shape.bounds.height);
  ASSERT_TRUE(eventually(
      [&] { return !stage.selection().empty() && stage.selection().front().bounds != shape.bounds; }));
  EXPECT_THAT(stage.selection().front().bounds.x, DoubleNear(0.1, 1e-5));

  // A box under it goes: the shape's index shifts, and a box that is not what was selected is dropped.
  engine.call<pb::ApplyEditRequest>(
      "document { show: {} } label: 'x' ops { remove_element { element_index: 0 } }", showId);
  ASSERT_TRUE(eventually([&] { return stage.selection().empty(); }));
  EXPECT_EQ(stage.panel().rows.size(), 2U);

  // Another slide on the stage: nothing of this one stays selected.
  stage.selectElement(stage.panel().rows.front().element);
  EXPECT_EQ(stage.selection().size(), 1U);
  editor.currentSlide = 1;
  stage.keep();
  EXPECT_TRUE(stage.selection().empty());
  EXPECT_TRUE(refusals.empty());
}

}  // namespace
}  // namespace qlm

namespace qlm {
namespace {

class ReadOnlyWordsTest : public qlm_test::ShowStageTest {
 protected:
  ReadOnlyWordsTest() : ShowStageTest({"Welcome\n\nto church"}) {}
};

TEST_F(ReadOnlyWordsTest, AShowWhoseWordsCannotBeOneTextStillEditsOnItsStage) {
  EXPECT_EQ(editor.wordsState(), ShowWordsState::readOnly);
  EXPECT_FALSE(editor.readOnlyLine().isEmpty());
  const ShowStageBox shape = inserted(ShowStageInsertKind::shape);
  EXPECT_EQ(shape.kind, pb::STAGE_ELEMENT_KIND_SHAPE);
  EXPECT_TRUE(stage.nudge(0, 1, true));
  EXPECT_EQ(nextUndo(), "Move box");
  EXPECT_TRUE(refusals.empty());
}

}  // namespace
}  // namespace qlm

namespace qlm {
namespace {

using qlm_test::ShowStageTest;

TEST_F(ShowStageTest, SnappingTellsWhenItChangesAndEscapeClearsTheBackground) {
  stage.setSnapOn(false);
  ASSERT_TRUE(toast.current());
  EXPECT_EQ(toast.current()->name, "Snapping");
  EXPECT_EQ(toast.current()->action, "off");
  const int serial = toast.current()->serial;
  stage.setSnapOn(false);
  EXPECT_EQ(toast.current()->serial, serial);
  stage.setSnapOn(true);
  EXPECT_EQ(toast.current()->action, "on");
  EXPECT_EQ(stage.snapTitle(), "Snapping on");

  EXPECT_FALSE(stage.clearSelection());
  EXPECT_FALSE(stage.selectBackground());  // The slide has none.
  stage.backgroundSelected = true;
  EXPECT_TRUE(stage.clearSelection());
  EXPECT_FALSE(stage.backgroundSelected());
}

}  // namespace
}  // namespace qlm

namespace qlm {
namespace {

TEST_F(ShowStageTest, AStaleSelectionIsRefusedOnceAndThenDropped) {
  const ShowStageBox shape = inserted(ShowStageInsertKind::shape);
  // Another editor removes the shape before the stage hears of it.
  engine.call<pb::ApplyEditRequest>(
      "document { show: {} } label: 'Delete box' ops { remove_boxes { elements { element_index: {} kind: "
      "STAGE_ELEMENT_KIND_SHAPE } } }",
      showId, shape.element);
  EXPECT_FALSE(stage.removeSelected());
  EXPECT_EQ(refusals.size(), 1U);
  EXPECT_TRUE(stage.selection().empty());
  EXPECT_FALSE(stage.nudge(1, 0, false));
  EXPECT_EQ(refusals.size(), 1U);
}

TEST_F(ShowStageTest, AnUndoThatChangesTheBoxesClosesTheTypingBox) {
  inserted(ShowStageInsertKind::text);
  stage.typeWords("Hello");
  // Undo the words, then the insert itself: the slide is back to its one box of words.
  EXPECT_TRUE(stage.undoInBox(false));
  ASSERT_TRUE(stage.typing());
  EXPECT_TRUE(stage.undoInBox(false));
  EXPECT_FALSE(stage.typing());
  EXPECT_FALSE(stage.leftOut());
  EXPECT_EQ(stage.panel().rows.size(), 1U);
  EXPECT_TRUE(refusals.empty());
}

// The boxes and lines that one refresh reads many times are kept until the show changes, wherever
// the change comes from.
TEST_F(ShowStageTest, KeptBoxesAndLinesGiveWayToEveryChangeOfTheShow) {
  const auto before = stage.boxes(0).value();
  ASSERT_EQ(before.size(), 1U);
  const std::uint32_t words = before.front().element_index();
  const auto lines = stage.textLines(0, words);
  ASSERT_TRUE(lines);
  EXPECT_EQ(stage.boxes(0)->size(), 1U);

  // An edit of the stage's own.
  const ShowStageBox shape = inserted(ShowStageInsertKind::shape);
  const std::size_t withShape = stage.boxes(0)->size();
  EXPECT_GT(withShape, 1U);
  ASSERT_TRUE(stage.nudge(1, 0, true));
  const auto now = stage.boxes(0).value();
  const auto moved = std::ranges::find(now, shape.element, &ShowStageModel::Box::element_index);
  ASSERT_NE(moved, now.end());
  EXPECT_GT(moved->bounds().x(), shape.bounds.x);

  // An undo, and an edit made elsewhere that the editor hears of.
  ASSERT_TRUE(editor.undoStep());
  ASSERT_TRUE(editor.undoStep());
  EXPECT_EQ(stage.boxes(0)->size(), 1U);
  engine.call<pb::ApplyEditRequest>(
      "document { show: {} } label: 'Insert shape' ops { insert_new_element { kind: STAGE_ELEMENT_KIND_SHAPE } }",
      showId);
  EXPECT_TRUE(eventually([&] { return stage.boxes(0)->size() == withShape; }));

  // The words' lines follow their words.
  stage.beginTyping(words);
  stage.typeWords("Welcome\nto church\nand to supper");
  const auto longer = stage.textLines(0, words);
  ASSERT_TRUE(longer);
  EXPECT_EQ(longer->lines_size(), lines->lines_size() + 1);
  EXPECT_TRUE(refusals.empty());
}

}  // namespace
}  // namespace qlm

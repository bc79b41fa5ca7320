/*
 * Checks the plain arithmetic and wording behind the stage with fixed inputs, calling value types
 * and static functions directly, so no test needs a fixture or state from another. The first three
 * tests cover geometry: rectangles as fractions of the canvas, their mapping to view points and
 * back, and the handles found around a box. The last two cover the text made from element values
 * and the trimming of style runs to the length of the words. Inputs out of range give an empty
 * result or nullopt.
 */
#include "models/show/stage/stage_space.h"

#include <gtest/gtest.h>

#include "models/show/stage/stage_model.h"
#include "models/show/stage/stage_values.h"
#include "models/show/stage/text_bar_look.h"
#include "models/show/strip/strip_model.h"

namespace qlm {
namespace {

TEST(StageSpace, UnitesAndCarriesRectangles) {
  EXPECT_EQ(ShowStageRect::unite({}), ShowStageRect());
  const ShowStageRect a{0.1, 0.2, 0.3, 0.4}, b{0.3, 0.1, 0.5, 0.2};
  EXPECT_EQ(ShowStageRect::unite(std::vector{a}), a);
  // The union spans the outermost edges: right is max(0.4, 0.8) and bottom is max(0.6, 0.3), so
  // from (0.1, 0.1) it measures 0.7 by 0.5.
  const ShowStageRect both = ShowStageRect::unite(std::vector{a, b});
  EXPECT_DOUBLE_EQ(both.x, 0.1);
  EXPECT_DOUBLE_EQ(both.y, 0.1);
  EXPECT_DOUBLE_EQ(both.width, 0.7);
  EXPECT_DOUBLE_EQ(both.height, 0.5);

  // A move only shifts; a resize stretches each box inside the group.
  const ShowStageRect group{0.2, 0.2, 0.4, 0.4};
  const ShowStageRect moved = a.carried(group, {0.3, 0.1, 0.4, 0.4});
  EXPECT_DOUBLE_EQ(moved.x, 0.2);
  EXPECT_DOUBLE_EQ(moved.y, 0.1);
  EXPECT_DOUBLE_EQ(moved.width, 0.3);
  // The group doubles in width and halves in height. The box's offset of 0.2 from the group's
  // corner scales along with its size: x = 0.2 + 0.2 × 2 and y = 0.2 + 0.2 × 0.5.
  const ShowStageRect stretched = ShowStageRect{0.4, 0.4, 0.2, 0.2}.carried(group, {0.2, 0.2, 0.8, 0.2});
  EXPECT_DOUBLE_EQ(stretched.x, 0.6);
  EXPECT_DOUBLE_EQ(stretched.width, 0.4);
  EXPECT_DOUBLE_EQ(stretched.y, 0.3);
  EXPECT_DOUBLE_EQ(stretched.height, 0.1);
  // No width to scale by across: moved there, scaled only down.
  const ShowStageRect flat =
      ShowStageRect{0.2, 0.2, 0.1, 0.2}.carried({0.2, 0.2, 0, 0.4}, {0.5, 0.2, 0, 0.8});
  EXPECT_DOUBLE_EQ(flat.x, 0.5);
  EXPECT_DOUBLE_EQ(flat.width, 0.1);
  EXPECT_DOUBLE_EQ(flat.height, 0.4);

  const ShowStageRect fine{0.1, 0.2, 0.3, 0.7};
  // The wire form holds floats, so a round trip gives the float nearest each value. A rectangle
  // read back must not be compared exactly with the doubles it came from.
  EXPECT_EQ(ShowStageRect(fine.wire()), ShowStageRect(0.1f, 0.2f, 0.3f, 0.7f));
  EXPECT_NE(ShowStageRect(fine.wire()), fine);
}

TEST(StageSpace, FindsHandlesWithinTheirReach) {
  const QRectF box(100, 50, 200, 100);
  const auto corners = ShowStageSpace::handles(box, false);
  ASSERT_EQ(corners.size(), 4U);
  // Faces are centred on their corner: 10 wide around (100, 50) starts at (95, 45).
  EXPECT_EQ(corners[0].face, QRectF(95, 45, 10, 10));
  EXPECT_EQ(corners[3].handle, ShowStageHandle::southEast);
  // Side handles follow the four corners, so corner indexes stay the same with either flag.
  const auto all = ShowStageSpace::handles(box, true);
  ASSERT_EQ(all.size(), 6U);
  EXPECT_EQ(all[4].handle, ShowStageHandle::west);
  EXPECT_EQ(all[5].face, QRectF(297, 91, 6, 18));

  const QSizeF view(1000, 500);
  const ShowStageRect canvasBox{0.1, 0.1, 0.2, 0.2};  // (100, 50) in the view
  EXPECT_EQ(ShowStageSpace::handle({98, 48}, canvasBox, false, view), ShowStageHandle::northWest);
  // The reach is wider than the drawn face: 8 points out on both axes still catches, though the
  // face ends at 5, and 9 points out misses.
  EXPECT_EQ(ShowStageSpace::handle({92, 42}, canvasBox, false, view), ShowStageHandle::northWest);
  EXPECT_EQ(ShowStageSpace::handle({91, 41}, canvasBox, false, view), std::nullopt);
  EXPECT_EQ(ShowStageSpace::handle({100, 100}, canvasBox, false, view), std::nullopt);
  EXPECT_EQ(ShowStageSpace::handle({100, 100}, canvasBox, true, view), ShowStageHandle::west);
  EXPECT_EQ(wireHandle(ShowStageHandle::southWest), pb::ResizeRectRequest::HANDLE_SOUTH_WEST);
  EXPECT_EQ(ShowStageSpace::handleRadius(ShowStageHandle::east), 3);
  EXPECT_EQ(ShowStageSpace::handleRadius(ShowStageHandle::northEast), 5);
}

TEST(StageSpace, ConvertsBetweenViewAndCanvas) {
  const QSizeF view(800, 450);
  EXPECT_EQ(ShowStageSpace::toStage({0.5, 0.5, 0.25, 0.5}, view), QRectF(400, 225, 200, 225));
  EXPECT_EQ(ShowStageSpace::toSlide({400, 225}, view), QPointF(0.5, 0.5));
  EXPECT_EQ(ShowStageSpace::toSlide({801, 10}, view), std::nullopt);
  // A view without width has no scale to divide by, so there is no canvas point.
  EXPECT_EQ(ShowStageSpace::toSlide({1, 1}, {0, 450}), std::nullopt);

  const auto& grid = ShowStageSpace::gridLines();
  // Inner lines only, none on the canvas edges: 15 vertical at sixteenths and 8 horizontal at
  // ninths.
  ASSERT_EQ(grid.size(), 23U);
  EXPECT_TRUE(grid.front().vertical);
  EXPECT_DOUBLE_EQ(grid.front().position, 0.0625);
  EXPECT_FALSE(grid.back().vertical);
  EXPECT_DOUBLE_EQ(grid.back().position, 8.0 / 9);
  EXPECT_TRUE(std::ranges::all_of(grid, &ShowStageGuide::grid));

  EXPECT_EQ(wholePercent(0.125), 13);
  // Halves round away from zero on both sides; rounding half up would give -12 here.
  EXPECT_EQ(wholePercent(-0.125), -13);
}

TEST(StageValues, WordsTheBoxLineRowsAndKinds) {
  ShowStageElementPanel face;
  face.box = {10, 20, 50, 30};
  EXPECT_EQ(face.boxLine(), "10, 20 · 50 × 30 %");
  face.box = {-4, 20, 50, 30};
  EXPECT_EQ(face.boxLine(), "-4, 20 · 50 × 30 %");
  // A box with fewer than four numbers has no line at all.
  face.box = {1, 2, 3};
  EXPECT_EQ(face.boxLine(), "");
  EXPECT_FALSE(face.takesText());
  face.target.kind = pb::STAGE_ELEMENT_KIND_CLOCK;
  EXPECT_TRUE(face.takesText());

  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ((ShowStageListRow{.title = "Welcome", .kindWord = "Text"}.accessibilityName()), "Welcome, Text");
  EXPECT_EQ((ShowStageListRow{.title = "Text", .kindWord = "Text"}.accessibilityName()), "Text");

  EXPECT_EQ(ShowStageInsertKinds::from("lower-third"), ShowStageInsertKind::lowerThird);
  EXPECT_EQ(ShowStageInsertKinds::from("Lower third"), std::nullopt);
  EXPECT_EQ(ShowStageInsertKinds::from("lowerThird"), std::nullopt);
  EXPECT_EQ(ShowArranges::title(ShowArrange::front), "Bring to front");
}

TEST(StageValues, ClipsRunsToTheWords) {
  const auto run = [](std::uint32_t start, std::uint32_t len) {
    pb::InlineRun made;
    made.set_start(start);
    made.set_len(len);
    made.mutable_style()->set_bold(true);
    return made;
  };
  // With 9 units of words, the run at 4 is cut from 10 to 5. The zero-length run and the one
  // starting at the end, 9, are dropped.
  const auto clipped = ShowStageTyping::clip({run(0, 3), run(2, 0), run(4, 10), run(9, 1)}, 9);
  ASSERT_EQ(clipped.size(), 2U);
  EXPECT_EQ(clipped[1].start(), 4U);
  EXPECT_EQ(clipped[1].len(), 5U);
  EXPECT_TRUE(clipped[1].style().bold());
  EXPECT_TRUE(ShowStageTyping::clip({run(0, 3)}, 0).empty());
}

}  // namespace
}  // namespace qlm

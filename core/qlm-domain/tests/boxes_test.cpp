/*
 * Checks the geometry behind editing a slide: the boxes that can be hit, the transforms that place
 * frames and canvases, and the moving, snapping and resizing of a frame. Frames are fractions of
 * the canvas, so 1 is its full width or height and y grows downwards. Each test builds its own
 * values and shares no state with the others.
 */
#include "core/qlm-domain/slide/boxes.h"

#include <cmath>
#include <numbers>

#include "core/qlm-domain/playlist/resolved.h"
#include "core/qlm-domain/slide/snapping.h"
#include "core/qlm-domain/tests/slide_builders.h"

namespace qlm_domain {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;
using testing::IsEmpty;

constexpr float eighth_turn = std::numbers::pi_v<float> / 4;

// Elements with the same source number are pieces of one box. The texts of source 1 span 0.1 to
// 0.3 and 0.5 to 0.7 down, so their box is 0.6 tall. It comes after the box of source 2, whose
// shape lies between the two pieces.
TEST(Boxes, PiecesMergeAndABackgroundWithItsVeilIsNoBox) {
  const ResolvedSlide slide{.elements = {picture(), ShapeElement{.frame = whole_canvas},
                                         TextElement{.frame = {0.1F, 0.1F, 0.8F, 0.2F}},
                                         ShapeElement{.frame = whole_canvas, .rotation = 0.3F},
                                         TextElement{.frame = {0.1F, 0.5F, 0.8F, 0.2F}}},
                            .element_sources = {0, 0, 1, 2, 1}};
  const auto boxes = slide_boxes(slide);
  EXPECT_THAT(boxes, ElementsAre(SlideBox{whole_canvas, 2, 0.3F},
                                 FieldsAre(near_rect(0.1F, 0.1F, 0.8F, 0.6F), 1, 0)));
  // The point lies in the gap between the two texts, yet still hits their merged box. The last
  // argument is the reach: 0.705 is just below the box's end at 0.7, so it hits only with a reach
  // of 0.01.
  EXPECT_EQ(hit_test(boxes, 0.5F, 0.4F, 0)->element, 1U);
  EXPECT_EQ(hit_test(boxes, 0.5F, 0.705F, 0)->element, 2U);
  EXPECT_EQ(hit_test(boxes, 0.5F, 0.705F, 0.01F)->element, 1U);
  EXPECT_EQ(drawn_words(slide, 1), boxes[1].frame);
  EXPECT_EQ(drawn_words(slide, 2), std::nullopt);
}

// The turned square's tips lie 0.25 times the root of 2, about 0.354, from its centre. It
// therefore reaches up to about 0.146 and contains y = 0.2, but no longer its old corners.
TEST(Boxes, ATurnedBoxLosesItsCornersAndGainsItsTips) {
  const SlideBox box{{0.25F, 0.25F, 0.5F, 0.5F}, 0, eighth_turn};
  EXPECT_FALSE(box.contains(0.26F, 0.26F, 0));
  EXPECT_TRUE(box.contains(0.5F, 0.2F, 0));
  EXPECT_FALSE(box.touches({0.25F, 0.25F, 0.05F, 0.05F}));
  // The two rectangles share only the edge at x = 0.75, and that counts as touching.
  EXPECT_TRUE((SlideBox{box.frame}).touches({0.75F, 0.25F, 0.125F, 0.125F}));
}

TEST(Transforms, AFrameTurnsClockwiseAboutItsCentre) {
  EXPECT_EQ(Transform::from_rect_rotation({0.1F, 0.2F, 0.3F, 0.4F}, 0),
            (Transform{0.3F, 0, 0, 0.4F, 0.1F, 0.2F}));
  const Transform quarter = Transform::from_rect_rotation({0, 0, 0.4F, 0.2F}, 2 * eighth_turn);
  // Rect serves here only to compare four floats with a tolerance. The old top-left corner lands
  // at (0.3, -0.1), the top right of the turned frame.
  EXPECT_THAT((Rect{quarter.b, quarter.c, quarter.tx, quarter.ty}), near_rect(-0.2F, 0.4F, 0.3F, -0.1F));
}

TEST(Transforms, TheCanvasIsCentredOnAnOutputOfAnotherShape) {
  // A 16:9 canvas 1024 wide is 576 tall, which is 0.75 of 768 and leaves 0.125 above and below. To
  // cover, it must be 4/3 of the width, with 1/6 cut off at each side.
  EXPECT_EQ(map_canvas_to_output({}, {1024, 768}, CanvasFit::Contain), (Transform{.d = 0.75F, .ty = 0.125F}));
  EXPECT_EQ(map_canvas_to_output({}, {1024, 768}, CanvasFit::Cover),
            (Transform{.a = 4.0F / 3, .tx = -1.0F / 6}));
  EXPECT_EQ(map_canvas_to_output({}, {1024, 0}, CanvasFit::Cover), Transform{});
}

TEST(Snapping, ABoxGoesNoFurtherOffTheCanvasThanItBegan) {
  // The larger step is 1/16 of the width and 1/9 of the height.
  EXPECT_THAT(nudge_rect({0.5F, 0.5F, 0.2F, 0.2F}, 1, -1, true), near_rect(0.5625F, 0.388889F, 0.2F, 0.2F));
  // The box already ends past the right edge at 1.05, so it may not move further right. Downwards
  // it stops where its lower edge meets the canvas at 1.
  EXPECT_THAT(nudge_rect({0.85F, 0.79F, 0.2F, 0.2F}, 1, 5, false), near_rect(0.85F, 0.8F, 0.2F, 0.2F));
  // The second argument is where the box began. Across it may return to -0.1 but go no further,
  // while down it began inside and so stops at 0.
  EXPECT_THAT(drag_rect({-0.2F, -0.2F, 0.2F, 0.2F}, {-0.1F, 0.1F}, {}).rect, near_rect(-0.1F, 0, 0.2F, 0.2F));
  EXPECT_EQ(drag_rect({NAN, 0, 0.2F, 0.2F}, {}, SnapTargets{.grid = true}).rect.x, 0);
}

TEST(Snapping, AGuideInReachBeatsTheGrid) {
  SnapTargets targets{.distance = 0.02F, .aspect = 1, .grid = true};
  const Rect box{0.31F, 0.4F, 0.1F, 0.2F};
  const SnapOutcome on_grid = snap_moved(box, targets);
  EXPECT_EQ(on_grid.grid_across, 0.3125F);
  EXPECT_THAT(on_grid.guides_across, IsEmpty());
  EXPECT_THAT(on_grid.guides_down, ElementsAre(0.5F));

  // The new left edge is 0.015 away, within the reach of 0.02, and wins although the grid line at
  // 5/16 is nearer. With an aspect of 2 the same gap counts as 0.03 and falls out of reach.
  targets.rects = {{0.295F, 0.9F, 0.5F, 0.05F}};
  const SnapOutcome on_guide = snap_moved(box, targets);
  EXPECT_THAT(on_guide.guides_across, ElementsAre(0.295F));
  EXPECT_EQ(on_guide.grid_across, std::nullopt);

  targets.aspect = 2;
  EXPECT_EQ(snap_moved(box, targets).grid_across, 0.3125F) << "reach is measured in canvas heights";
}

// The edge at -0.0015 is in reach, but snapping to it would take the box further out than the
// -0.001 it began at.
TEST(Snapping, ASnapThatWouldLeaveTheCanvasShowsNoGuide) {
  const SnapOutcome outcome =
      drag_rect({-0.001F, 0.3F, 0.1F, 0.1F}, {-0.001F, 0}, SnapTargets{{{-0.0015F, 0, 0.9F, 1}}, 0.01F});
  EXPECT_EQ(outcome.rect.x, -0.001F);
  EXPECT_THAT(outcome.guides_across, IsEmpty());
}

TEST(Resizing, OnlyTheHandlesEdgesMoveAndNeverBelowTheSmallestSize) {
  const Rect box{0.2F, 0.2F, 0.2F, 0.2F};
  EXPECT_THAT(resize_rect(box, ResizeHandle::East, {}, -0.3F, 0.3F, 0.05F, 0.05F).rect,
              near_rect(0.2F, 0.2F, 0.05F, 0.2F));
  // Pulling right stops at the canvas edge, which makes the width 0.8. The box is already shorter
  // than the smallest height of 0.5, so its top edge stays instead of the box growing.
  EXPECT_THAT(resize_rect(box, ResizeHandle::NorthEast, {}, 0.9F, 0.9F, 0.05F, 0.5F).rect,
              near_rect(0.2F, 0.2F, 0.8F, 0.2F));

  // The lower edge arrives at 0.495 and snaps to the canvas centre at 0.5. No guide across can
  // appear, because this handle moves no vertical edge.
  const SnapOutcome snapped =
      resize_rect(box, ResizeHandle::South, SnapTargets{{box}, 0.01F}, 0, 0.095F, 0, 0);
  EXPECT_THAT(snapped.rect, near_rect(0.2F, 0.2F, 0.2F, 0.3F));
  EXPECT_THAT(snapped.guides_down, ElementsAre(0.5F));
  EXPECT_THAT(snapped.guides_across, IsEmpty());
}

}  // namespace
}  // namespace qlm_domain

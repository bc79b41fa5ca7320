/*
 * Tests the picks of the slide strip and the edits built from them on a show of five slides.
 * Expected results come in pairs: the slide order after the operations run, and the picks the edit
 * hands back, because both must agree on where slides ended up. Picks name slides by id, while
 * cursor and anchor are places counted from 0.
 */
#include <gtest/gtest.h>

#include "core/qlm-store/edit/strip/strip_edits.h"
#include "tests/support/store/documents.h"

namespace qlm_store::edit {
namespace {

// Slides with the ids 1 to 5.
Show five_slides() {
  Show show;
  for (std::uint64_t id = 1; id <= 5; ++id) show.slides.push_back({.id = SlideId{id}});
  return show;
}

StripPicks picks(std::initializer_list<std::uint64_t> ids, std::uint32_t cursor, std::uint32_t anchor) {
  StripPicks made{.cursor = cursor, .anchor = anchor};
  for (const std::uint64_t id : ids) made.picked.emplace_back(id);
  return made;
}

// Runs the operations on a fresh show and joins the ids into one string, which is readable only
// while ids have a single digit.
std::string order_after(const StripEdit& edit) {
  std::string order;
  for (const Slide& slide : samples::edited(five_slides(), edit.ops).slides)
    order += std::to_string(slide.id.value);
  return order;
}

TEST(StripPicks, Gestures) {
  const auto slides = five_slides().slides;
  const StripPicks three = picks({4, 99, 2, 1}, 1, 3);
  // Following drops 99, which no slide has, and puts the rest in slide order.
  EXPECT_EQ(three.follow(slides, 1), picks({1, 2, 4}, 1, 3));
  // Place 9 is past the end and becomes 4, the last. That slide was not picked, so it replaces the
  // picks.
  EXPECT_EQ(three.follow(slides, 9), picks({5}, 4, 4));
  EXPECT_EQ(three.tap(slides, 1, Pick::Toggle), picks({1, 4}, 0, 3));
  // Toggling the only pick leaves it picked.
  EXPECT_EQ(picks({2}, 1, 1).tap(slides, 1, Pick::Toggle), picks({2}, 1, 1));
  EXPECT_EQ(three.hold(slides, 3), picks({1, 2, 4}, 3, 3));
  EXPECT_EQ(three.hold(slides, 2), picks({3}, 2, 2));
  // Four back from place 1 stops at 0, and the range then runs from the anchor at 3.
  EXPECT_EQ(three.arrow(slides, -4, true), picks({1, 2, 3, 4}, 0, 3));
  EXPECT_EQ(three.arrow({}, 1, true), StripPicks{});

  const auto menu = three.all(slides).menu(slides, false);
  EXPECT_EQ(menu[3].title, "Duplicate 5 slides");
  EXPECT_EQ(menu[4].refusal, "A show needs one slide");
  EXPECT_EQ(picks({3}, 2, 2).counter(slides), "3 / 5");
}

TEST(StripEdits, LandTheSlidesAndThePicks) {
  const auto slides = five_slides().slides;
  std::uint64_t minted = 5;
  // A gap is counted before anything is taken out: moving 1 and 5 to gap 2 puts them after slide
  // 2, giving 21534. The cursor follows its slide, here 5, from place 4 to 2. In the third case
  // the cursor is on slide 3, which is not picked, so 3 becomes the pick.
  const std::tuple<StripEdit, std::string, StripPicks> cases[] = {
      {strip::move_to(slides, picks({2, 4}, 1, 1), 5), "13524", picks({2, 4}, 3, 3)},
      {strip::move_to(slides, picks({1, 5}, 4, 0), 2), "21534", picks({1, 5}, 2, 2)},
      {strip::move_to(slides, picks({5}, 2, 2), 0), "51234", picks({3}, 3, 3)},
      {strip::nudge(slides, picks({2, 4}, 3, 1), -1), "24135", picks({2, 4}, 1, 1)},
      {strip::remove(slides, picks({4, 5}, 3, 3), StripVerb::Cut), "123", picks({3}, 2, 2)},
      {strip::duplicate(slides, picks({2, 4}, 1, 1), [&] { return SlideId{++minted}; }), "1234675",
       picks({6, 7}, 4, 4)},
  };
  for (const auto& [edit, order, landed] : cases) {
    EXPECT_EQ(order_after(edit), order);
    EXPECT_EQ(edit.picks, landed) << order;
  }
  // The last slide has nowhere further to go, so the edit is empty.
  EXPECT_TRUE(strip::nudge(slides, picks({5}, 4, 4), 1).ops.empty());
  EXPECT_EQ(samples::refusal_of([&] { strip::remove(slides, {}, StripVerb::Delete); }),
            "A show needs one slide");
}

TEST(StripEdits, AFillPassesOverCoveredSlidesAndThoseThatHaveIt) {
  const ResolvedStyle styles[] = {
      {.background = SolidContent{white}, .background_overridden = true},
      {.background = SolidContent{white}},
      {.background_blocked = StyleBlock::FullBleedMedia},
  };
  // Slide 0 has its own white already and slide 2 is covered. Slide 1 only shows white without
  // overriding it, so it alone gets an operation.
  const StripEdit edit = strip::fill(styles, {0, 1, 2}, white);
  ASSERT_EQ(edit.ops.size(), 1);
  EXPECT_EQ(std::get<SetProperty>(edit.ops[0]).target.slide_index, 1);
  EXPECT_EQ(strip::picked_fill(styles, {0, 1}).value, white);
  EXPECT_TRUE(strip::picked_fill(styles, {1, 2}).mixed);
}

}  // namespace
}  // namespace qlm_store::edit

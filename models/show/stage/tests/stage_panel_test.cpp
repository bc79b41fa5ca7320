#include <gmock/gmock.h>

#include "models/show/stage/tests/show_stage_fixture.h"
#include "models/show/stage/text_bar_look.h"

namespace qlm {
namespace {

using namespace qlm_test;

TEST_F(ShowStageTest, TheInsertMenuRefusesASecondOfAKindAndTheNoSlideCase) {
  editor.currentSlide = -1;
  for (const auto& item : stage.insertItems()) EXPECT_EQ(item.disabledReason, "Add a slide first");
  EXPECT_EQ(stage.insertItems().size(), 7U);
  EXPECT_FALSE(stage.insert(ShowStageInsertKind::shape));

  editor.currentSlide = 0;
  inserted(ShowStageInsertKind::qr);
  const auto items = stage.insertItems();
  for (const auto& item : items)
    EXPECT_EQ(item.disabledReason.has_value(), item.kind == ShowStageInsertKind::qr)
        << item.title.toStdString();
  EXPECT_FALSE(stage.insert(ShowStageInsertKind::media, MediaPick{7, pb::MediaItem::MEDIA_KIND_AUDIO}));
  EXPECT_FALSE(stage.insert(ShowStageInsertKind::countdown, std::nullopt, 0));
  // The engine still refuses a second QR code; the stage reports it once and stays put.
  EXPECT_FALSE(stage.insert(ShowStageInsertKind::qr));
  EXPECT_EQ(refusals.size(), 1U);
  EXPECT_EQ(stage.emptyLinkFrames().size(), 0U);  // Selected: its own placeholder is left out.
  stage.clearSelection();
  EXPECT_EQ(stage.emptyLinkFrames().size(), 1U);
}

TEST_F(ShowStageTest, PanelEditsArrangeAndTheSlideBar) {
  const ShowStageBox shape = inserted(ShowStageInsertKind::shape);
  const ShowStageTarget target = stage.panel().selected->target;
  EXPECT_EQ(target.kind, pb::STAGE_ELEMENT_KIND_SHAPE);

  EXPECT_FALSE(stage.setValue(pb::ELEMENT_SETTING_FILL, "not a colour", target));
  EXPECT_TRUE(stage.setValue(pb::ELEMENT_SETTING_FILL, "#FF000080", target));
  EXPECT_EQ(stage.panel().selected->fill, "#FF000080");
  EXPECT_EQ(nextUndo(), "Edit element");

  EXPECT_FALSE(stage.setBoxEdge(pb::EditOp::SetBoxEdge::BOX_EDGE_X, "1 2", target));
  EXPECT_TRUE(stage.setBoxEdge(pb::EditOp::SetBoxEdge::BOX_EDGE_X, " 12 %", target));
  EXPECT_EQ(stage.panel().selected->box.front(), 12);
  EXPECT_EQ(nextUndo(), "Move box");
  EXPECT_TRUE(stage.setBoxEdge(pb::EditOp::SetBoxEdge::BOX_EDGE_HEIGHT, "40", target));
  EXPECT_EQ(stage.panel().selected->box.back(), 40);
  EXPECT_EQ(nextUndo(), "Resize box");

  // The shape is the top box: it can go back, not forward, and stays selected where it went.
  EXPECT_FALSE(stage.canArrange(ShowArrange::forward));
  EXPECT_TRUE(stage.canArrange(ShowArrange::back));
  EXPECT_TRUE(stage.arrange(ShowArrange::back));
  ASSERT_EQ(stage.selection().size(), 1U);
  EXPECT_EQ(stage.selection().front().kind, pb::STAGE_ELEMENT_KIND_SHAPE);
  EXPECT_NE(stage.selection().front().element, shape.element);
  EXPECT_EQ(stage.panel().rows.back().kind, pb::STAGE_ELEMENT_KIND_SHAPE);
  EXPECT_EQ(nextUndo(), "Send to back");

  // A target whose slide is gone edits nothing.
  ShowStageTarget gone = target;
  gone.slideId = 999;
  EXPECT_FALSE(stage.setValue(pb::ELEMENT_SETTING_FILL, "#000000", gone));

  // The slide bar: the same transition twice is one edit; removing it goes back to the theme's.
  TransitionPick pick;
  pick.effect = TransitionEffect::cut;
  EXPECT_TRUE(stage.pickTransition(pick));
  ASSERT_TRUE(stage.slideTransition());
  EXPECT_TRUE(stage.slideTransition()->runsLike(pick));
  EXPECT_FALSE(stage.pickTransition(pick));
  EXPECT_EQ(nextUndo(), "Edit block");
  EXPECT_TRUE(stage.removeTransition());
  EXPECT_FALSE(stage.slideTransition());
  EXPECT_FALSE(stage.removeTransition());
  EXPECT_FALSE(stage.slideHasMedia());
  EXPECT_FALSE(stage.removeMedia());
  EXPECT_TRUE(refusals.empty());
}

TEST_F(ShowStageTest, TheTextBarStylesOnlyTheWordsOfMixedBoxes) {
  inserted(ShowStageInsertKind::shape);
  inserted(ShowStageInsertKind::clock);
  // Every box: the two boxes of words, the shape and the clock.
  stage.press(at(0.001, 0.001), view, false);
  stage.dragged(at(0.999, 0.999), view, false);
  stage.release();
  ASSERT_EQ(stage.selection().size(), 4U);
  EXPECT_EQ(stage.barBoxes().size(), 3U);  // Not the shape.
  EXPECT_FALSE(stage.barHasCountdowns());
  ASSERT_TRUE(stage.barHasWords());
  EXPECT_EQ(stage.barWords().spans.size(), 2U);
  EXPECT_FALSE(stage.barIsOn(ShowTextToggle::bold));
  EXPECT_TRUE(stage.toggleBarStyle(ShowTextToggle::bold));
  EXPECT_TRUE(stage.barIsOn(ShowTextToggle::bold));
  EXPECT_EQ(nextUndo(), "Bold");
  EXPECT_EQ(ShowStageModel::barLevelTitle(stage.barLevel(), true), "Body");

  // The clock alone has no words: Bold acts on its look, each press its own step.
  ASSERT_TRUE(stage.selectElement(stage.panel().rows.front().element));
  ASSERT_EQ(stage.selection().front().kind, pb::STAGE_ELEMENT_KIND_CLOCK);
  EXPECT_TRUE(stage.barHasCountdowns());
  EXPECT_FALSE(stage.toggleBarStyle(ShowTextToggle::underline));
  const bool wasBold = stage.barIsOn(ShowTextToggle::bold);
  const std::uint32_t before = depth();
  EXPECT_TRUE(stage.toggleBarStyle(ShowTextToggle::bold));
  EXPECT_EQ(stage.barIsOn(ShowTextToggle::bold), !wasBold);
  EXPECT_TRUE(stage.toggleBarStyle(ShowTextToggle::bold));
  EXPECT_EQ(depth(), before + 2);
  EXPECT_EQ(nextUndo(), "Style text box");
  EXPECT_TRUE(stage.setBarColour(ShowTextColourKind::text, "#FF0000FF"));
  EXPECT_EQ(stage.barColour(ShowTextColourKind::text), ShowTextColourState::uniform("#FF0000FF"));
  EXPECT_FALSE(stage.setBarColour(ShowTextColourKind::text, "nope"));
  EXPECT_TRUE(refusals.empty());
}

TEST_F(ShowStageTest, TheLookShowsMixedSizesAndWritesOnlyWhatChanged) {
  ShowTextBarLook look(stage);
  look.read();
  EXPECT_FALSE(look.hasLook());  // Nothing picked.

  inserted(ShowStageInsertKind::text);
  stage.typeWords("More");
  stage.leaveTyping();
  stage.press(at(0.001, 0.001), view, false);
  stage.dragged(at(0.999, 0.999), view, false);
  stage.release();
  ASSERT_EQ(stage.barBoxes().size(), 3U);
  look.read();
  ASSERT_TRUE(look.hasLook());

  // One size for every box: a single edit naming only the size.
  const std::uint32_t before = depth();
  look.size().type("50");
  look.size().commitTyping();
  EXPECT_EQ(depth(), before + 1);
  EXPECT_EQ(nextUndo(), "Style text box");
  look.read();
  EXPECT_NEAR(look.size().stored(), 50.0 / 810, 1e-6);
  EXPECT_TRUE(look.size().isSet());

  // The same family for every box again is no edit.
  ASSERT_TRUE(look.setFont("Source Serif 4"));
  EXPECT_EQ(look.family(), "Source Serif 4");
  EXPECT_FALSE(look.setFont("Source Serif 4"));

  // Adding the outline writes the default outline; the summary follows the re-read.
  EXPECT_EQ(look.effectsSummary(), "None");
  EXPECT_TRUE(look.outlineSection().add());
  EXPECT_TRUE(look.outlineSection().isPresent());
  EXPECT_EQ(look.effectsSummary(), "Outline");
  EXPECT_NEAR(look.outlineWidth().stored(), 3.0 / 1080, 1e-6);
  EXPECT_FALSE(look.writeGroup("style.effects.glow", std::nullopt));

  // The shadow's opacity keeps its offset and blur; taking the shadow away leaves the outline.
  EXPECT_TRUE(look.shadowSection().add());
  EXPECT_EQ(look.effectsSummary(), "Outline, Shadow");
  look.shadowOpacity().type("50");
  look.shadowOpacity().commitTyping();
  EXPECT_NEAR(look.shadowOpacity().stored(), 0.5, 1e-6);
  EXPECT_NEAR(look.shadowY().stored(), 4.0 / 1080, 1e-6);
  EXPECT_NEAR(look.shadowBlur().stored(), 15.0 / 1080, 1e-6);
  EXPECT_TRUE(look.shadowSection().remove());
  EXPECT_EQ(look.effectsSummary(), "Outline");

  // Read-only: nothing is sent.
  stage.setEditable(false);
  EXPECT_FALSE(look.setWeight(300));
  EXPECT_TRUE(refusals.empty());
}

TEST(TextBarLook, ComparesLooksFieldByField) {
  pb::PlacedBox a, b;
  a.mutable_font()->set_family("Inter");
  b = a;
  EXPECT_TRUE(ShowTextBarLook::changedFields(a, b).empty());
  b.mutable_font()->set_weight(700);
  b.set_size(0.05F);
  b.mutable_effects()->mutable_outline()->set_width(0.01F);
  EXPECT_EQ(ShowTextBarLook::changedFields(a, b),
            (std::vector{pb::EditOp::RestyleBoxes::LOOK_FIELD_FONT, pb::EditOp::RestyleBoxes::LOOK_FIELD_SIZE,
                         pb::EditOp::RestyleBoxes::LOOK_FIELD_EFFECTS}));
  pb::PlacedBox nan = a;
  nan.mutable_color()->set_r(std::nanf(""));
  EXPECT_EQ(ShowTextBarLook::changedFields(nan, nan),
            std::vector{pb::EditOp::RestyleBoxes::LOOK_FIELD_COLOR});
  EXPECT_EQ(ShowTextBarLook::effectsSummary(true, false, true), "Box behind, Shadow");
  EXPECT_EQ(ShowTextBarLook::drawnFamily(""), "Inter");
}

}  // namespace
}  // namespace qlm

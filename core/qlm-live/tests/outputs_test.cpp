#include <gmock/gmock.h>

#include "core/qlm-live/outputs/screen_matching.h"
#include "core/qlm-live/tests/live_rig.h"

namespace qlm_live::test {
namespace {

using namespace command;
using Screens = LiveRig;

// A hash of zero leaves edid_hash unset, which stands for a screen that reports no identity.
ScreenIdentity screen(const std::string& name, std::int32_t x, std::uint8_t hash = 0) {
  ScreenIdentity identity{.name = name, .position = {x, 0}, .size = {1920, 1080}};
  if (hash != 0) identity.edid_hash = {{hash}};
  return identity;
}

TEST(ScreenMatching, PrefersIdentityThenNameThenPosition) {
  // A matching hash beats name and position, and a remembered screen without a hash does not match
  // one that has it. In the other direction the name is still accepted. Of three screens named "A"
  // the nearest wins: remembered at 5, those at 0 beat 1920, and the first of the two is taken. A
  // nameless screen goes by position alone.
  const struct {
    ScreenIdentity remembered;
    std::vector<ScreenIdentity> attached;
    std::optional<std::size_t> chosen;
  } cases[] = {
      {screen("A", 0), {}, std::nullopt},
      {screen("A", 0), {screen("A", 0, 1)}, std::nullopt},
      {screen("A", 0, 1), {screen("A", 0), screen("B", 9, 1)}, 1},
      {screen("A", 0, 1), {screen("B", 0), screen("A", 9)}, 1},
      {screen("A", 5), {screen("A", 1920), screen("A", 0), screen("A", 0)}, 1},
      {screen("", 5), {screen("", 0), screen("B", 5)}, 1},
  };
  for (const auto& each : cases) EXPECT_EQ(resolve_screen(each.remembered, each.attached), each.chosen);
}

TEST_F(Screens, AProjectorIsSeededUnpluggedAndFoundAgain) {
  const ScreenIdentity laptop = screen("Laptop", 0);
  // The first set of screens creates two outputs, and the projector gets its own although it is
  // listed before the laptop.
  run(SetScreens{{screen("Optoma", 1920, 1), laptop}});
  const auto outputs = run<reply::Outputs>(ListOutputs{}).outputs;
  ASSERT_EQ(outputs.size(), 2);
  EXPECT_EQ(outputs[0].name, "Preview");
  EXPECT_EQ(outputs[1].name, "Optoma");
  const OutputId projector = outputs[1].id;

  run(SetScreens{{laptop}});
  // The laptop stands in for the missing projector, while the report still asks for a hand.
  EXPECT_EQ(scene().topology->outputs.at(projector).screen, laptop);
  EXPECT_EQ(report().needs_hand,
            (std::vector<NeedsHand>{{NeedsHand::Kind::OutputUnplugged, "Optoma", {projector}}}));

  // The same hash under a new name and position: the output is found by identity and takes over
  // the new details.
  const SetScreens moved{{laptop, screen("HDMI-1", -1920, 1)}};
  run(moved);
  EXPECT_EQ(scene().topology->outputs.at(projector).screen->name, "HDMI-1");
  EXPECT_TRUE(report().needs_hand.empty());
  run(moved);
  // Four SetScreens were sent, but the repeated one changed nothing and so added neither an event
  // nor a revision.
  EXPECT_EQ(host->all<OutputTopologyChanged>().size(), 3);
  EXPECT_EQ(scene().topology->revision, 3);
}

TEST_F(Screens, ThePreviewStandsInOnALoneLaptop) {
  run(SetScreens{{screen("Laptop", 0)}});
  const auto [id, output] = *scene().topology->outputs.begin();
  EXPECT_EQ(output.kind, OutputKind::Audience);
  EXPECT_TRUE(output.audio);
  EXPECT_EQ(output.resolution, (Dimensions{1920, 1080}));

  // Routes no layers at all to the output, which has no effect while it is alone.
  run(SetOutputRouting{id, {}});
  EXPECT_EQ(scene().topology->outputs.at(id).layers, LayerKindMask::all())
      << "a lone output shows everything";
  run(RemoveOutput{id});
  // A projector would have been given an output on a first run; here the emptied list stays empty.
  run(SetScreens{{screen("Laptop", 0), screen("Optoma", 1920)}});
  EXPECT_TRUE(scene().topology->outputs.empty()) << "a library is seeded only once";
}

TEST(Registry, NamesAreMatchedBeforePositionsAndTheAudienceStandsInFirst) {
  CountingIds ids;
  // Marked as seeded, so set_screens adds no outputs of its own to the two below.
  auto registry = OutputRegistry::restored({.seeded = true});
  const OutputId stage = registry.create(ids, {screen("Monitor", 100), OutputKind::Stage});
  const OutputId audience = registry.create(ids, {screen("Optoma", 200)});

  // "Other" sits where the audience output used to be, and "Optoma" has moved. The name wins, and
  // the remembered position becomes 300.
  registry.set_screens({screen("Other", 200), screen("Optoma", 300)}, &ids);
  EXPECT_EQ(registry.connected(), std::set{audience});
  EXPECT_EQ(registry.outputs()[1].screen->position.x, 300);
  EXPECT_FALSE(registry.stand_in());

  registry.set_screens({screen("Laptop", 0)}, &ids);
  // No screen matches now. The audience output is chosen although the stage output was created
  // first.
  EXPECT_EQ(registry.stand_in()->output, audience);
  registry.set_screens({screen("", 100)}, &ids);
  // The unnamed screen is at 100, where the stage output's monitor was, so position decides.
  EXPECT_EQ(registry.connected(), std::set{stage});
}

TEST_F(Screens, AScreenThatShowsOneOutputIsNotGivenToAnother) {
  const ScreenIdentity projector = screen("R", 1920, 1);
  run(SetScreens{{screen("L", 0, 2), projector}});
  const auto seeded = run<reply::Outputs>(ListOutputs{}).outputs;
  const auto audience = std::ranges::find(seeded, OutputKind::Audience, &Output::kind)->id;
  // Created without a screen, so the refusal below has to leave it without one.
  const OutputId stage =
      run<reply::Configured>(ConfigureOutput{.settings = {.kind = OutputKind::Stage}}).output;
  const auto outputsBefore = run<reply::Outputs>(ListOutputs{}).outputs.size();

  const std::string taken =
      "R already shows the Audience output. Choose another screen for this one, or move "
      "the Audience output off it first";
  EXPECT_EQ(refusal(ConfigureOutput{stage, {projector, OutputKind::Stage}}), taken);
  // An empty id asks for a new output. The refusal must come before it is made, which the count
  // below confirms.
  EXPECT_EQ(refusal(ConfigureOutput{{}, {projector, OutputKind::Stage}}), taken);
  EXPECT_EQ(run<reply::Outputs>(ListOutputs{}).outputs.size(), outputsBefore)
      << "a refused output is not made";
  EXPECT_FALSE(scene().topology->outputs.at(stage).screen);

  // The output that holds it may take it again, and once it moves off, the screen is free.
  run<reply::Configured>(ConfigureOutput{audience, {projector}});
  // Clearing the screen of the output that holds it frees it for the stage output.
  run<reply::Configured>(ConfigureOutput{audience, {}});
  run<reply::Configured>(ConfigureOutput{stage, {projector, OutputKind::Stage}});
  EXPECT_EQ(scene().topology->outputs.at(stage).screen, projector);
}

TEST_F(Screens, SlotsAreNeverHandedOutAgain) {
  // Each output is removed before the next is made, so there is never more than one, yet the slot
  // numbers keep rising from 0. After 64 rounds the budget is spent although no output exists.
  for (unsigned made = 0; made < output_slot_budget; ++made) {
    const OutputId output = run<reply::Configured>(ConfigureOutput{}).output;
    EXPECT_EQ(scene().topology->outputs.at(output).slot, made);
    run(RemoveOutput{output});
  }
  EXPECT_THAT(refusal(ConfigureOutput{}), testing::StartsWith("all 64 output slots have been used"));
  // Ids are printed as sixteen hexadecimal digits, so 0xAB is padded with zeros.
  EXPECT_EQ(refusal(RemoveOutput{OutputId{0xAB}}), "output 00000000000000ab does not exist");
}

}  // namespace
}  // namespace qlm_live::test

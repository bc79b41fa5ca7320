/*
 * Checks how saved outputs and the screens actually present become rows, and what is then said
 * about them. The first tests pass a topology message through outputRows and compare the rows'
 * health wording with what presentedScreen and spareScreens answer. Later ones build rows by hand
 * to check the order in which troubles are reported, where the selection goes after a removal,
 * what an output card shows and when an output covers its display.
 */
#include <gmock/gmock.h>

#include "models/outputs/displays/displays.h"
#include "models/outputs/output_health.h"
#include "models/outputs/settings/output_card_content.h"
#include "models/outputs/settings/screens_panel.h"
#include "tests/support/engine/message_text.h"
#include "tests/support/qt_test.h"

namespace qlm_test {
namespace {

using namespace qlm;
using enum OutputConnection;

TEST(OutputRows, FollowWhereEachPictureReallyGoes) {
  const auto topology = message<pb::OutputTopologyChanged>(R"(
      outputs { id: 1 screen { edid_hash: 'tv' name: 'TV' } }
      outputs { id: 2 screen { edid_hash: 'gone' name: 'Projector' } }
      outputs { id: 3 screen { edid_hash: 'own' name: 'Laptop' } }
      outputs { id: 4 }
      screens { edid_hash: 'tv' name: 'TV' }
      screens { edid_hash: 'wall' position { x: -1920 } }
      screens { edid_hash: 'spare' name: 'Spare' }
      stand_in { output: 2 screen { edid_hash: 'wall' position { x: -1920 } } })");
  // The hash 'own' matches the screen saved for output 3. With the last argument of outputRows
  // false that output reads as off; with true it reads as unplugged, because the topology does not
  // list the screen.
  const PhysicalScreens physical{4, "Laptop", "own"};
  const OutputRows rows = outputRows(topology, physical, false);

  EXPECT_EQ(healthText(rows[0]), "Showing");
  EXPECT_EQ(healthText(rows[1]), "Unplugged · showing on Screen at -1920, 0 instead");
  EXPECT_EQ(healthText(rows[2]), "Off · turn on “Also use this computer’s screen”");
  EXPECT_EQ(healthText(rows[3]), "Not connected · choose where it shows");
  EXPECT_EQ(healthSummary(rows), "3 of 4 need attention");
  EXPECT_EQ(healthText(outputRows(topology, physical, true)[2]), "Unplugged · settings kept");

  EXPECT_EQ(presentedScreen(1, topology), "tv");
  EXPECT_EQ(presentedScreen(2, topology), "wall");
  EXPECT_EQ(presentedScreen(3, topology), std::nullopt);
  const auto spare = spareScreens({topology.screens().begin(), topology.screens().end()}, rows);
  EXPECT_THAT(spare, testing::ElementsAre(testing::Property(&pb::ScreenIdentity::name, "Spare")));
}

TEST(OutputRows, TwoOutputsSavedOnOneScreenDoNotBothClaimIt) {
  const auto topology = message<pb::OutputTopologyChanged>(R"(
      outputs { id: 7 slot: 3 kind: OUTPUT_KIND_STAGE screen { edid_hash: 'r' name: 'R' } }
      outputs { id: 8 slot: 1 screen { edid_hash: 'r' name: 'R' } }
      screens { edid_hash: 'r' name: 'R' })");
  // Output 8 in slot 1 gets the shared screen although output 7 in slot 3 is listed first. The
  // rows keep the order of the message.
  const OutputRows rows = outputRows(topology, {2, "L", "l"}, false);
  EXPECT_EQ(healthText(rows[0]), "Unplugged · settings kept");
  EXPECT_EQ(healthText(rows[1]), "Showing");
  EXPECT_EQ(healthSummary(rows), "1 of 2 needs attention");
  EXPECT_EQ(presentedScreen(7, topology), std::nullopt);
  EXPECT_EQ(presentedScreen(8, topology), "r");
}

TEST(OutputRows, TroubleWithTheScreenOutranksTroubleWithTheDrawing) {
  using enum OutputHealth;
  constexpr auto stalled = OutputDotState::stalled;
  const struct {
    OutputRow row;
    OutputHealth health;
    const char* line;
    bool isDead;
  } cases[] = {
      {{.kind = pb::OUTPUT_KIND_STREAM, .connection = headless}, ok, "No screen · Running", false},
      {{.connection = headless, .render = stalled}, fault, "Not connected", true},
      {{.screenName = "Built-in panel", .render = stalled}, fault, "This computer's screen · Stalled", false},
      {{.screenName = "TV", .render = OutputDotState::dropping}, attention, "TV · Stuttering", false},
      {{.connection = disconnected, .screenName = "TV", .render = stalled}, fault, "TV · Unplugged", true},
      {{.connection = disconnected, .screenName = "TV", .standingInOn = "Wall"},
       attention,
       "TV · Unplugged",
       false},
      {{.connection = disconnected, .screenName = "TV", .heldBack = true}, attention, "TV · Off", true},
  };
  for (const auto& each : cases) {
    EXPECT_EQ(ScreensPanel::rowLine(each.row), each.line);
    EXPECT_EQ(health(each.row), each.health) << each.line;
    EXPECT_EQ(ScreensPanel::pictureIsDead(each.row), each.isDead) << each.line;
  }
  // Having no outputs at all counts as a fault, not as healthy.
  EXPECT_EQ(worstHealth({}), fault);
}

TEST(OutputRows, TheSelectionMovesToANeighbourOfARemovedOutput) {
  const OutputRows before{{1}, {2}, {3}};
  // The following output is preferred, so removing 2 selects 3. Removing the last one falls back
  // to the one before it.
  EXPECT_EQ(carrySelection(before, {{1}, {3}}, 2), 3);
  EXPECT_EQ(carrySelection(before, {{1}, {2}}, 3), 2);
  // When none of the old outputs survive, the first new one is selected. A selection of 0 also
  // goes to the first, and an empty list gives 0.
  EXPECT_EQ(carrySelection(before, {{7}, {8}}, 2), 7);
  EXPECT_EQ(carrySelection({}, before, 0), 1);
  EXPECT_EQ(carrySelection(before, {}, 2), 0);
}

TEST(OutputRows, TheOnlyOutputCarriesEverythingWhateverItsRouting) {
  // The mask sets two of the six routable layers, and the slide is not one of them.
  const OutputRow row{.kind = pb::OUTPUT_KIND_AUDIENCE, .layers = 0b100001};
  const OutputCardContent alone(row, 1, {});
  EXPECT_EQ(alone.faultText(), std::nullopt);
  EXPECT_TRUE(alone.tags(true).empty());

  // With a second output the routing counts: the missing slide becomes a fault, and "+4" covers
  // the 6 - 2 layers not carried.
  const OutputCardContent amongOthers(row, 2, {});
  EXPECT_EQ(amongOthers.faultText(), "No slides");
  EXPECT_EQ(amongOthers.moreTitle(false), "+4");
  EXPECT_THAT(std::get<OutputCardContent::Bands>(amongOthers.frame),
              testing::ElementsAre(pb::LAYER_KIND_ANNOUNCEMENT, pb::LAYER_KIND_BACKGROUND));
  EXPECT_EQ(ScreensPanel::layersValue(row, 2), "2 of 6");
}

TEST(Displays, AnOutputStaysBehindTheConsoleOnlyOnTheOperatorsOwnDisplay) {
  // On the operator's own display the output stays in the background until the flag asks it to
  // cover. On another display it covers either way.
  EXPECT_EQ(Displays::placement(1, 1, false), OutputPlacement::background);
  EXPECT_EQ(Displays::placement(1, 1, true), OutputPlacement::cover);
  EXPECT_EQ(Displays::placement(2, 1, false), OutputPlacement::cover);
  // Two unknown displays are equal as values but do not count as the same display, so the output
  // covers.
  EXPECT_EQ(Displays::placement({}, {}, false), OutputPlacement::cover);
}

}  // namespace
}  // namespace qlm_test

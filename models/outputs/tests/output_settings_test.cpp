/*
 * Runs the output settings model together with the pieces around it: the output controller, the
 * display gate, covers, transitions and live frames. The fixture starts the model when it is
 * built, and changes sent to the core are awaited with eventually before the rows are read. Some
 * tests feed render events straight into the model or supply the display facts themselves, so that
 * they need no real displays.
 */
#include "models/outputs/displays/this_macs_display_gate.h"
#include "models/outputs/output_controller.h"
#include "models/outputs/output_settings_model.h"
#include "models/outputs/preview_backend.h"
#include "tests/support/models/model_test.h"
#include "tests/support/qt_test.h"

namespace qlm_test {
namespace {

using namespace qlm;

class OutputSettingsTest : public ModelTest {
 protected:
  OutputSettingsTest() { model.start(); }

  // Waits until the list has grown and then takes the last row, so it relies on new outputs being
  // appended.
  std::uint64_t add(pb::OutputKind kind) {
    const std::size_t before = model.rows->size();
    model.addOutput(kind);
    EXPECT_TRUE(eventually([&] { return model.rows->size() > before; }));
    return model.rows->back().id;
  }

  OutputSettingsModel model{core, clock};
};

// Records what the controller asks for instead of keeping a computer awake, so the test can read
// it back.
struct RecordedHold final : KeepAwakeHold {
  [[nodiscard]] bool isHeld() const override { return held; }
  void set(bool wanted) override { held = wanted; }
  bool held = false;
};

TEST_F(OutputSettingsTest, AChangeOfJobKeepsOrGivesUpTheScreenAndTheme) {
  // Declared before the controller that uses it, so that it is destroyed after it.
  RecordedHold hold;
  OutputController outputs(core, hold);
  outputs.start();
  EXPECT_TRUE(hold.held);
  EXPECT_EQ(outputs.openOutputs().size(), 1);
  const auto theme = add_theme(engine, "Band", pb::THEME_KIND_STAGE);
  // Both the second output and the stage theme must have arrived, as the steps below select the
  // one and expect the other.
  ASSERT_TRUE(eventually([&] { return model.rows->size() == 2 && model.stageThemeChoices->size() == 1; }));
  model.select(model.rows->back().id);
  // True once the request was accepted and the selected row shows the new kind; acceptance alone
  // does not mean that the row has changed.
  const auto becomes = [&](pb::OutputKind kind) {
    return model.setKind(model.selectedID(), kind) &&
           eventually([&] { return model.selectedRow()->kind == kind; });
  };

  // Becoming a stage output keeps the screen and takes up the one stage theme without being told
  // to.
  ASSERT_TRUE(becomes(pb::OUTPUT_KIND_STAGE));
  EXPECT_EQ(model.selectedRow()->screenName, "R");
  EXPECT_EQ(model.selectedRow()->stageTheme, theme);
  EXPECT_EQ(screensInUse(model.rows()), (ScreensInUse{.stage = 1}));
  // A stream has no screen, so the output becomes headless and its theme goes back to 0.
  ASSERT_TRUE(becomes(pb::OUTPUT_KIND_STREAM));
  EXPECT_EQ(model.selectedRow()->connection, OutputConnection::headless);
  EXPECT_EQ(model.selectedRow()->stageTheme, 0);

  outputs.stop();
  EXPECT_FALSE(hold.held);
}

TEST_F(OutputSettingsTest, OnlyAStageOutputsOwnThemeOpensInTheThemeEditor) {
  std::vector<std::uint64_t> opened;
  const OutputRow stage{.kind = pb::OUTPUT_KIND_STAGE, .stageTheme = 7};
  // No editor is connected yet, so the request is turned down even for a stage output with its own
  // theme.
  EXPECT_FALSE(model.editTheme(stage));
  model.openThemeEditor = [&](std::uint64_t theme) {
    opened.push_back(theme);
    return true;
  };
  EXPECT_TRUE(model.editTheme(stage));
  // Theme 0 is the default and not the output's own, and a theme number left on an audience output
  // is ignored. Neither reaches the editor, so 7 is recorded once.
  EXPECT_FALSE(model.editTheme({.kind = pb::OUTPUT_KIND_STAGE, .stageTheme = 0}));
  EXPECT_FALSE(model.editTheme({.kind = pb::OUTPUT_KIND_AUDIENCE, .stageTheme = 7}));
  EXPECT_EQ(opened, std::vector<std::uint64_t>{7});
}

TEST_F(OutputSettingsTest, ARefusalStandsUntilARequestSucceeds) {
  EXPECT_FALSE(model.covers.chooseLogo("/nowhere/cover.png"));
  ASSERT_TRUE(model.notice());
  // A second refusal leaves a notice standing; the accepted request after it takes the notice
  // away.
  EXPECT_FALSE(
      model.transitions.setPlaying(TransitionMoment::words, model.transitions.pick(TransitionMoment::words)));
  EXPECT_TRUE(model.notice());
  EXPECT_TRUE(model.covers.chooseBuiltinLogo());
  EXPECT_FALSE(model.notice());
}

TEST_F(OutputSettingsTest, RenderReportsMarkTheirRow) {
  const auto output = add(pb::OUTPUT_KIND_STREAM);
  // Both flags are set, and stalled wins over dropped frames. The later report with neither flag
  // clears the mark.
  model.handle(
      message<pb::Event>("render_health { output: {} stalled: true sustained_drops: true }", output));
  // Nothing was selected by hand, so this also relies on a newly added output becoming the
  // selected one.
  EXPECT_EQ(model.selectedRow()->render, OutputDotState::stalled);
  model.handle(message<pb::Event>("render_health { output: {} }", output));
  EXPECT_EQ(model.selectedRow()->render, OutputDotState::ok);
}

TEST_F(OutputSettingsTest, AsksBeforeCoveringAMirroredConsole) {
  ThisMacsDisplayFacts facts{.screens = {1, 2}, .operatorWindow = 1, .menuBarScreenIsMirrored = true};
  // The gate asks for the facts through a reference, so the change to facts further down is seen
  // by the next request.
  ThisMacsDisplayGate gate(model, [&] { return facts; });
  // The operator's window is on screen 1 and the menu bar's screen is mirrored, so the setting
  // stays off until confirm is called.
  gate.request(true);
  EXPECT_TRUE(gate.isAwaitingConfirmation());
  EXPECT_FALSE(model.includeMenuBarScreen());
  gate.confirm();
  EXPECT_TRUE(model.includeMenuBarScreen());

  // Turning the setting off needs no confirmation. With the operator's window on screen 2, turning
  // it on needs none either.
  gate.request(false);
  EXPECT_FALSE(model.includeMenuBarScreen());
  facts.operatorWindow = 2;
  gate.request(true);
  EXPECT_FALSE(gate.isAwaitingConfirmation());
  EXPECT_TRUE(model.includeMenuBarScreen());
}

TEST_F(OutputSettingsTest, LiveFramesComeAtTheLargestSizeClaimed) {
  // Without this there is nothing to render the frames, as the last test shows.
  PreviewBackend::registerWith(core);
  const auto first = add(pb::OUTPUT_KIND_STREAM);
  const auto second = add(pb::OUTPUT_KIND_PREVIEW);
  LiveFrames& frames = model.liveFrames;
  // One output can have a hero and a detail claim at once, and the larger decides. The 4000 asked
  // for is limited to 1920 by 1080, and releasing the other output's claim changes nothing here.
  frames.claimHeroFrame(first, 1000);
  frames.claimDetailFrame(first, 4000);
  frames.releaseDetailFrame(second);
  EXPECT_EQ(frames.frameSize(first), QSize(1920, 1080));
  // A claim that is not a number no longer counts, which leaves the hero's 1000. The frame comes
  // out at 992 by 558, an exact 16:9 size just below that width.
  frames.claimDetailFrame(first, std::nan(""));

  // Asked again and again, as the views do on their timers: a new output may not have a frame ready yet.
  ASSERT_TRUE(eventually([&] {
    frames.refreshLiveFrames({{first}});
    return frames.picture(first).size() == QSize(992, 558);
  }));
  // Frames were requested for the first output alone, so the second has none.
  EXPECT_TRUE(frames.picture(second).isNull());
  model.removeOutput(first);
  EXPECT_TRUE(eventually([&] { return frames.picture(first).isNull(); }));
}

TEST_F(OutputSettingsTest, LiveFramesAreGivenUpWithoutARenderer) {
  add(pb::OUTPUT_KIND_STREAM);
  // No preview backend is registered in this test, so the model gives up on frames, and does so
  // without showing a notice.
  model.liveFrames.refreshLiveFrames();
  EXPECT_TRUE(eventually([&] { return model.liveFrames.liveFramesUnavailable(); }));
  EXPECT_FALSE(model.notice());
}

}  // namespace
}  // namespace qlm_test

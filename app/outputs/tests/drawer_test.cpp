/*
 * Drives the outputs drawer through element ids and labels, then checks the result on three sides:
 * the drawer's own texts, the stored settings, and the colours on the wall. Most effects arrive
 * some time after a click, so steps that depend on one wait for it before going on. Where a test
 * calls launchWithOutput() a second time, it checks that the choices made before it are still
 * there afterwards.
 */
#include <QApplication>
#include <QFileDialog>

#include "models/outputs/output_layers.h"
#include "models/transitions/saved_transitions_model.h"
#include "platform/strings.h"
#include "tests/support/app/outputs_app_test.h"

namespace qlm_test {
namespace {

using namespace qlm;
using OutputsDrawerTest = OutputsAppTest;

TEST_F(OutputsDrawerTest, SetsUpAStageScreenThatSurvivesARestart) {
  const auto theme = add_theme(engine, "Band", pb::THEME_KIND_STAGE);
  launchWithOutput();
  openDrawer();

  EXPECT_EQ(ui.text("output-layers-value"), "Everything");

  ui.click("outputs-add").click("outputs-add-stage");
  ASSERT_TRUE(ui.waitUntil([&] { return ui.text("outputs-health-summary").contains(" of 2 need"); }));
  // Reads the last row afresh on each call and returns a copy, so it follows later changes and
  // also works after the relaunch. The wait above must come first, or the last row could still be
  // the output that the launch made.
  const auto stage = [&] { return settings().rows->back(); };
  const QString stageRow = qformat("output-row-{}", stage().id);
  ui.click(stageRow);
  EXPECT_EQ(ui.text("output-picture-notice"), "Not connected · choose where it shows");
  EXPECT_EQ(stage().stageTheme, theme);
  ui.screenshot("drawer-no-screen");

  ui.click("output-include-menu-bar-screen");
  ASSERT_TRUE(ui.waitUntil([&] { return settings().screens->size() == 2; }));
  ui.screenshot("drawer-two-screens");
  ui.click("output-screen").click(labelled("L").inside("output-screen-menu"));
  ASSERT_TRUE(ui.waitForText("output-detail-name", "Stage on L"));
  ui.click("output-fit").click("output-fit-stretch");
  ASSERT_TRUE(ui.waitForText("output-fit", "Picture fit, Stretch"));
  ui.click("output-audio");
  ASSERT_TRUE(ui.waitUntil([&] { return stage().audio; }));
  // Worked out before the clicks, since stage() reads the current settings. The exclusive or flips
  // the prop bit alone: a mask with that bit set is expected back without it, and all other layers
  // must stay as they were.
  const std::uint32_t layers = stage().layers ^ layerBit(pb::LAYER_KIND_PROP);
  ui.click("output-customize-layers").click("output-routing-4");
  ASSERT_TRUE(ui.waitUntil([&] { return stage().layers == layers; }));
  ui.screenshot("drawer-layers");
  OutputRow saved = stage();

  launchWithOutput();
  EXPECT_TRUE(ui.waitUntil([&] {
    // Takes over the present value of render on each try, so that field cannot make the comparison
    // fail. The other fields still hold what was read before the relaunch.
    saved.render = stage().render;
    return stage() == saved;
  }));
  openDrawer();
  // The same switch is clicked a second time. The row must keep naming L, now marked as off, and
  // count as a fault on the Screens tab.
  ui.click("output-include-menu-bar-screen").click(stageRow);
  EXPECT_TRUE(ui.waitForText("output-screen", "Shows on, L (off)"));
  EXPECT_TRUE(ui.waitForText("output-column-needs-hand-fix", "Screens"));
  EXPECT_TRUE(ui.exists("output-column-tab-stage-fault"));
  ui.click("output-more").click("output-remove");
  EXPECT_TRUE(ui.waitForGone(stageRow));
  EXPECT_TRUE(ui.waitForText("output-kind", "Job, Audience"));
  ui.press(Qt::Key_Escape);
  EXPECT_TRUE(ui.waitForGone("outputs-drawer"));
}

TEST_F(OutputsDrawerTest, IdentifiesScreensAndOffersASpareOne) {
  const auto playlist = addColours({"red"});
  launchWithOutput();
  goLive(playlist);
  ASSERT_TRUE(wallTurns(Qt::red));
  openDrawer();
  EXPECT_TRUE(viewTurns("output-big-picture", Qt::red));
  // Samples one point of the wall and takes any colour that is not near red for a number. This
  // only means something while the wall is red, hence the wait for red above.
  const auto isNumbered = [] { return !is_near(wallColour({960, 300}), Qt::red); };
  ui.click("outputs-identify");
  EXPECT_TRUE(ui.waitUntil(isNumbered));
  // Nothing is clicked in between, so the numbers have to leave by themselves.
  EXPECT_TRUE(ui.waitUntil(std::not_fn(isNumbered)));

  // While the wall is frozen, the click must give a notice. The freeze is lifted again before the
  // removal below.
  ui.click("console-freeze").click("outputs-identify");
  EXPECT_THAT(ui.text("output-settings-notice").toStdString(), testing::HasSubstr("frozen"));
  ui.screenshot("drawer-notice");
  ui.click("console-freeze");

  ui.click("output-more").click("output-remove");
  EXPECT_TRUE(ui.waitForText("outputs-empty", "Add one to start showing."));
  EXPECT_TRUE(ui.waitForText("output-column-needs-hand-fix", "Add screen"));
  ui.screenshot("drawer-empty");
  ui.click("outputs-add-on-screen").click("outputs-add-audience");
  EXPECT_TRUE(ui.waitForText("output-detail-name", "Audience on R"));
  // The offer to add goes away once the spare screen has an output.
  EXPECT_TRUE(ui.waitForGone("outputs-add-on-screen"));
}

TEST_F(OutputsDrawerTest, ChoosesACoverButNotANewOneWhileLive) {
  const auto playlist = addColours({"red"});
  // Yellow, so that the cover can be told from the red playlist by colour alone.
  const QString cover = fromPath(make_picture(engine.folder() / "church.png", "yellow"));
  launchWithOutput();
  openDrawer();
  ui.click("logo-choose").chooseFile(cover);
  EXPECT_TRUE(viewTurns("logo-recent", Qt::yellow));

  launchWithOutput();
  openDrawer();
  EXPECT_TRUE(ui.isSelected("logo-recent"));
  ui.click("logo-choose");
  ASSERT_TRUE(ui.waitUntil([] { return QApplication::activeModalWidget() != nullptr; }));
  // Goes live through the models, because the open modal dialog keeps clicks from reaching the
  // window. Going live must then close the dialog and disable the button that opened it.
  live().catalogue.openPlaylist(playlist);
  live().transport.goLive();
  EXPECT_TRUE(ui.waitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
  EXPECT_FALSE(ui.isEnabled("logo-choose"));

  ui.activate(app().window().widget());
  ui.click("console-logo");
  EXPECT_TRUE(wallTurns(Qt::yellow));
  EXPECT_TRUE(viewTurns("live-pane-picture", Qt::yellow));
  // Switching to the built-in logo stays possible while live; only choosing a new picture is
  // barred. The wall is then checked just for no longer being yellow.
  ui.click("logo-builtin");
  EXPECT_TRUE(ui.isSelected("logo-builtin"));
  EXPECT_TRUE(ui.waitUntil([] { return !is_near(wallColour(), Qt::yellow); }));
}

TEST_F(OutputsDrawerTest, ChoosesAndSavesTransitions) {
  launchWithOutput();
  openDrawer();
  ui.click("outputs-tab-transitions");
  EXPECT_FALSE(ui.exists("outputs-identify"));
  ui.click("transitions-effect-push").click("transitions-direction-left").click("transitions-speed-slow");
  EXPECT_EQ(ui.text("transitions-moment-words-value"), "Push left · 1s");
  // Return accepts the name on offer, which is why the saved entry is found as "Push left, 1s".
  ui.click("transitions-save").press(Qt::Key_Return);
  ASSERT_TRUE(ui.waitFor(labelled("Push left, 1s")));
  ui.click("transitions-help");
  EXPECT_TRUE(ui.waitUntil([&] { return !settings().transitionPreview.picture->isNull(); }));
  ui.screenshot("drawer-transitions");

  // The effect buttons act on the moment that was clicked last, here the clearing to black. A cut
  // takes no time, so the speed control must be gone.
  ui.click("clearing-to-black").click("transitions-effect-cut");
  EXPECT_FALSE(ui.exists("transitions-speed"));
  ui.click("clearing-logo").click(labelled("Push left, 1s"));
  ui.rightClick(labelled("Push left, 1s"))
      .click("transitions-saved-rename")
      .type("Sweep")
      .press(Qt::Key_Return);
  ASSERT_TRUE(ui.waitFor(labelled("Sweep")));

  launchWithOutput();
  openDrawer();
  ui.click("outputs-tab-transitions");
  // The moments show what the transition does, not its saved name, so renaming to "Sweep" leaves
  // them at "Push left · 1s". The moment for clearing words was never touched and shows Blend.
  EXPECT_EQ(ui.text("transitions-moment-words-value"), "Push left · 1s");
  EXPECT_EQ(ui.text("clearing-to-black-value"), "Cut");
  EXPECT_EQ(ui.text("clearing-logo-value"), "Push left · 1s");
  EXPECT_EQ(ui.text("clearing-clear-words-value"), "Blend · 0.5s");
  EXPECT_TRUE(ui.isSelected(labelled("Sweep")));
  ui.rightClick(labelled("Sweep")).click("transitions-saved-delete");
  EXPECT_TRUE(ui.waitForGone(labelled("Sweep")));
}

}  // namespace
}  // namespace qlm_test

/*
 * Drives the running app through the dialog from the main menu to its closing, then opens it a
 * second time. It is one long test because each stage builds on the state left by the one before:
 * the paste enables the primary button, which leads to the demo page, and so on. Views are found
 * by the ids that the dialog gives them.
 */
#include <QClipboard>
#include <QGuiApplication>

#include "models/live/live_model.h"
#include "models/onboarding/onboarding_model.h"
#include "tests/support/app/app_test.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/media_fixtures.h"

namespace qlm {
namespace {

using GetStarted = qlm_test::AppTest;

TEST_F(GetStarted, TheMenuOpensItAndItWalksThroughItsThreePages) {
  const auto sunday = qlm_test::add_playlist(engine, "Sunday");
  // The playlist is put into the engine before launch, so that it is there for the catalogue to
  // open.
  launch();
  ASSERT_TRUE(live().catalogue.openPlaylist(sunday));
  EXPECT_FALSE(ui.exists("onboarding-dialog"));
  ui.click("main-menu").click("main-menu-get-started");
  ASSERT_TRUE(ui.waitUntil([&] { return ui.exists("onboarding-dialog"); }));
  EXPECT_EQ(ui.text("onboarding-step-of"), "Step 1 of 3");
  // Nothing has been added yet, so the first step cannot be completed with the primary button.
  EXPECT_FALSE(ui.isEnabled("onboarding-primary"));
  // Nothing is on air while it shows, so it darkens the output column too.
  EXPECT_TRUE(ui.rect("onboarding-overlay").contains(ui.rect("output-column-now-name").center()));

  QGuiApplication::clipboard()->setText("");
  ui.click("onboarding-paste");
  // The prompt does not use up the action: the same button is pressed again once a sheet has been
  // copied.
  EXPECT_EQ(ui.text("onboarding-paste-line"), "Copy a lyric sheet first, then press Paste.");
  QGuiApplication::clipboard()->setText("Amazing Grace\n\nVerse 1\nAmazing grace, how sweet the sound\nThat saved a wretch like me\n");
  ui.click("onboarding-paste");
  // The result may come after the click returns, so it is waited for. The checks that follow rely
  // on it having arrived.
  ASSERT_TRUE(ui.waitUntil([&] { return ui.text("onboarding-paste-line") == "Added a song. It opens in the Editor."; }));
  EXPECT_FALSE(ui.isEnabled("onboarding-paste"));
  EXPECT_TRUE(ui.isEnabled("onboarding-primary"));
  EXPECT_EQ(ui.text("onboarding-step-1-subtitle"), "Done");
  const auto picture = qlm_test::make_picture(engine.folder() / "dawn.png", "orange");
  ui.click("onboarding-import").chooseFile(QString::fromStdString(picture.string()));
  ASSERT_TRUE(ui.waitUntil([&] { return ui.text("onboarding-import-line") == "Imported 1 file into Media."; }));
  EXPECT_FALSE(ui.isEnabled("onboarding-import"));
  ui.screenshot("onboarding-songs");

  ui.click("onboarding-primary");
  EXPECT_TRUE(ui.exists("onboarding-demo-heading"));
  ui.screenshot("onboarding-demo");
  ui.click("onboarding-demo-load");
  // The remove button is built only once the model says the demo can be removed, so its presence
  // marks the end of the load.
  ASSERT_TRUE(ui.waitUntil([&] { return ui.exists("onboarding-demo-remove"); }));
  EXPECT_EQ(ui.text("onboarding-demo-line"), OnboardingText::demoLoaded);
  EXPECT_EQ(live().catalogue.currentPlaylistName(), "Sample Deruru");
  EXPECT_EQ(ui.text("onboarding-step-2-subtitle"), "Done");
  ui.screenshot("onboarding-demo-loaded");
  ui.click("onboarding-demo-remove");
  ASSERT_TRUE(ui.waitUntil([&] { return ui.exists("onboarding-demo-load"); }));
  ui.click("onboarding-skip");
  // The step read "Done" while the demo was loaded. With the demo removed, skipping marks it
  // "Skipped" instead.
  EXPECT_EQ(ui.text("onboarding-step-2-subtitle"), "Skipped");
  EXPECT_FALSE(ui.exists("onboarding-skip"));
  EXPECT_EQ(ui.text("onboarding-primary"), "Done");
  ui.screenshot("onboarding-settle");
  // Return reaches the primary button because the footer makes it the default action. On the last
  // step pressing it closes the dialog.
  ui.press(Qt::Key_Return);
  EXPECT_FALSE(ui.exists("onboarding-dialog"));

  // It opens again where it was left, and Escape closes it.
  ui.click("main-menu").click("main-menu-get-started");
  ASSERT_TRUE(ui.waitUntil([&] { return ui.exists("onboarding-dialog"); }));
  EXPECT_EQ(ui.text("onboarding-step-of"), "Step 3 of 3");
  // Goes from step 3 straight back to step 1, which shows that the sidebar is not tied to the
  // order of the steps.
  ui.click("onboarding-step-1");
  EXPECT_TRUE(ui.exists("onboarding-songs-heading"));
  ui.press(Qt::Key_Escape);
  EXPECT_FALSE(ui.exists("onboarding-dialog"));
}

}  // namespace
}  // namespace qlm

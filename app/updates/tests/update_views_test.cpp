/*
 * Runs the update views on a real UpdatesModel whose core is scripted. Requests get canned
 * answers, and hear delivers the status events that would come later from the core. The tests then
 * check what the views show and which request was sent last.
 */
#include "app/updates/update_views.h"

#include <gtest/gtest.h>

#include "models/updates/updates_model.h"
#include "platform/desktop/preferences.h"
#include "tests/support/models/scripted_core.h"
#include "tests/support/ui/driver.h"

namespace qlm {
namespace {

using qlm_test::message;

pb::Response answered(std::string_view text) { return message<pb::Response>(text); }

class UpdateViews : public testing::Test {
 protected:
  // The answers are put in place before the model starts, so a request made by start finds its
  // reply.
  UpdateViews() {
    core.answers[pb::Request::kConfigureUpdates] = [](const pb::Request&) {
      return answered(R"(configure_updates { status { state: STATE_NONE current_version: "1.0.0" } })");
    };
    core.answers[pb::Request::kCheckForUpdates] = [](const pb::Request&) {
      return answered(R"(check_for_updates { status { state: STATE_CHECKING current_version: "1.0.0" } })");
    };
    // The reply repeats the flag from the request, so the model ends up with early access only if
    // the request really asked for it.
    core.answers[pb::Request::kSetEarlyAccess] = [](const pb::Request& request) {
      return answered(
          request.set_early_access().on()
              ? R"(set_early_access { status { state: STATE_NONE current_version: "1.0.0" early_access: true } })"
              : R"(set_early_access { status { state: STATE_NONE current_version: "1.0.0" } })");
    };
    model.start(pb::UPDATE_BUILD_DIRECT, std::nullopt);
  }
  // Passes a status to the model as an event, without a request before it. The text is a
  // pb::UpdateStatus in protobuf text format.
  void hear(std::string_view status) {
    pb::Event event;
    *event.mutable_update_status_changed()->mutable_status() = message<pb::UpdateStatus>(status);
    model.handle(event);
  }

  // The order matters: the model is built from the core and the preferences, so they come first.
  // The driver comes last and is destroyed first, while the model its views refer to still exists.
  qlm_test::ScriptedCore core;
  Preferences preferences;
  UpdatesModel model{core, preferences};
  qlm_test::UiDriver ui;
};

TEST_F(UpdateViews, ThePaneChecksNowAndAsksBeforeEarlyAccess) {
  ui.show(settingsDrawerView({updatesPane(model)}, {}, [] {}), {900, 700});
  ASSERT_TRUE(ui.waitForText("updates-status", "Up to date"));
  EXPECT_EQ(ui.text("updates-fix"), "Quillmere 1.0.0");
  ui.click("updates-button");
  EXPECT_EQ(core.sent.back().kind_case(), pb::Request::kCheckForUpdates);
  ASSERT_TRUE(ui.waitForText("updates-status", "Checking for updates"));
  // The scripted answer leaves the model checking, so the end of the check has to arrive as an
  // event.
  hear(R"(state: STATE_NONE current_version: "1.0.0")");
  ASSERT_TRUE(ui.waitForText("updates-status", "Up to date"));

  ui.click("updates-early-access");
  ASSERT_TRUE(ui.waitFor("updates-early-access-confirm"));
  // The last request is still the earlier check, which shows that opening the question sent
  // nothing.
  EXPECT_EQ(core.sent.back().kind_case(), pb::Request::kCheckForUpdates)
      << "nothing is sent before the answer";
  ui.click("updates-early-access-cancel");
  EXPECT_TRUE(ui.waitForGone("updates-early-access-confirm"));
  // After the cancel the same button must ask again, and only the confirmation sends the request.
  // The next two checks cover the request and the status that the model took from the reply.
  ui.click("updates-early-access").click("updates-early-access-confirm");
  EXPECT_TRUE(core.sent.back().set_early_access().on());
  EXPECT_TRUE(model.status().early_access());
  ui.screenshot("updates-pane");
}

TEST_F(UpdateViews, TheSheetAndChipFollowTheOfferToAReadyRelease) {
  ui.show(updateChipView(model), {400, 40});
  EXPECT_FALSE(ui.exists("status-update-chip")) << "no chip while up to date";
  hear(R"(state: STATE_DOWNLOADING current_version: "1.0.0" release { version: "1.4.0" bytes: 200 }
          done_bytes: 50 total_bytes: 200)");
  ASSERT_TRUE(ui.waitForText("status-update-chip", "Downloading 1.4.0"));
  EXPECT_TRUE(ui.exists("status-update-progress"));

  // The sheet is shown on the same model without a new event, so its heading must come from the
  // status that the model already holds.
  ui.show(updateSheetView(model), {updateSheetWidth, 360});
  EXPECT_TRUE(ui.waitForText("update-sheet-heading", "Downloading 1.4.0"));
  EXPECT_TRUE(ui.exists("update-sheet-close"));
  hear(R"(state: STATE_READY current_version: "1.0.0" release { version: "1.4.0" bytes: 200 })");
  ASSERT_TRUE(ui.waitForText("update-sheet-heading", "1.4.0 is ready to install"));
  // Being on air brings up the blocker and disables restarting at once, while installing on quit
  // must stay available.
  model.setOnAir(true, 2);
  ASSERT_TRUE(ui.waitFor("update-sheet-blocker"));
  EXPECT_FALSE(ui.isEnabled("update-sheet-restartAndInstall"));
  EXPECT_TRUE(ui.isEnabled("update-sheet-installWhenIQuit"));
  ui.screenshot("update-sheet-live");
}

}  // namespace
}  // namespace qlm

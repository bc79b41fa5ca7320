// The assistant drawer over its settings model: the switch and its grants, the link to copy, the
// apps list, a refusal's notice and the could-not-start state with its retry.
#include "app/assistant/assistant_drawer_view.h"

#include <gtest/gtest.h>

#include "models/assistant/assistant_settings_model.h"
#include "platform/strings.h"
#include "tests/support/models/scripted_core.h"
#include "tests/support/ui/driver.h"

namespace qlm {
namespace {

using qlm_test::message;

// Puts the drawer over a real settings model whose core answers from a script. The order of the
// fields matters: the core is built before the model that takes it, and the driver comes last, so
// it is destroyed first, while the model behind the view still exists.
class AssistantDrawer : public testing::Test {
 protected:
  AssistantDrawer() {
    // The answer is worked out at each request and reads couldNotStart then, so a test can still
    // set the flag after the fixture is built, as long as it does so before show().
    core.answers[pb::Request::kGetAssistantStatus] = [this](const pb::Request&) {
      pb::Response response;
      auto& status = *response.mutable_get_assistant_status()->mutable_status();
      status.set_state(pb::ASSISTANT_STATE_OFF);
      status.add_permissions(pb::ASSISTANT_PERMISSION_READ_LIBRARY);
      // A failed start keeps enabled true: the operator's switch is on though nothing is running,
      // which is why the grants show in that state and the link does not.
      if (couldNotStart) {
        status.set_enabled(true);
        status.set_state(pb::ASSISTANT_STATE_COULD_NOT_START);
        status.set_problem("Port 47861 is in use.");
      }
      return response;
    };
    // One connected app and one that is not, so that the summary has two different numbers to show
    // (1 of 2) and both wordings of the button appear.
    core.answers[pb::Request::kListAssistantApps] = [](const pb::Request&) {
      return message<pb::Response>(
          "list_assistant_apps { apps { id: 'cursor' name: 'Cursor' connected: true } apps { id: 'codex' name: "
          "'Codex' problem: 'Its settings file is not valid JSON.' note: 'Restart Codex to use it.' } }");
    };
    core.answerAssistantConfigured();
    // Stands in for the model's way of copying, so a test compares a string and leaves the system
    // clipboard alone.
    model.copyText = [this](const QString& text) { copied = text; };
  }

  // A failed ASSERT in here ends show() alone, and the calling test carries on with its next line.
  void show() {
    model.open();
    ui.show(assistantDrawerView(model), {900, 900});
    ASSERT_TRUE(ui.waitFor("assistant-drawer"));
  }

  bool couldNotStart = false;
  qlm_test::ScriptedCore core;
  AssistantSettingsModel model{core};
  QString copied;
  qlm_test::UiDriver ui;
};

TEST_F(AssistantDrawer, TheSwitchShowsTheGrantsAndTheLinkToCopyUntilTheNextStatus) {
  show();
  EXPECT_EQ(ui.rect("assistant-drawer").width(), assistantDrawerWidth - 1);
  EXPECT_EQ(ui.text("assistant-status"), "Off");
  EXPECT_FALSE(ui.exists("assistant-permissions"));
  EXPECT_FALSE(ui.exists("assistant-copy-link"));
  EXPECT_FALSE(ui.exists("assistant-try-again"));

  ui.click("assistant-switch");
  // Nothing waits before this check, so by the time the click returns, the request for the apps
  // has to be the last one sent.
  EXPECT_TRUE(core.sent.back().kind_case() == pb::Request::kListAssistantApps);
  ASSERT_TRUE(ui.waitForText("assistant-status", "On"));
  ASSERT_TRUE(ui.waitFor("assistant-permissions"));
  QStringList switches;
  // One letter for each grant's number, so that a failure tells which switch is missing: "yyynyyy"
  // would mean number 4.
  for (int wire = 1; wire <= 7; ++wire) switches << (ui.exists(qformat("assistant-permission-{}", wire)) ? "y" : "n");
  EXPECT_EQ(switches.join(""), "yyyyyyy");
  EXPECT_TRUE(ui.isSelected("assistant-permission-1"));
  // Grant 5 has to start off, or the click on it further down would take it away and not give it.
  EXPECT_FALSE(ui.isSelected("assistant-permission-5"));

  ui.screenshot("assistant-drawer-on");
  ui.click("assistant-copy-link");
  EXPECT_EQ(copied, "http://127.0.0.1:47861/mcp");
  EXPECT_TRUE(ui.waitForText("assistant-copy-link", "Copied"));
  // An accepted grant brings a new status, and the button its first words.
  ui.click("assistant-permission-5");
  EXPECT_TRUE(ui.waitUntil([&] { return ui.isSelected("assistant-permission-5"); }));
  EXPECT_TRUE(ui.waitForText("assistant-copy-link", "Copy connection link"));

  // A refused grant: the words under the header, the switch back where it was.
  core.refuse(pb::Request::kConfigureAssistant);
  ui.click("assistant-permission-2");
  ASSERT_TRUE(ui.waitFor("assistant-notice"));
  // The wording is left open here; it is enough that the notice says something.
  EXPECT_FALSE(ui.text("assistant-notice").isEmpty());
  EXPECT_TRUE(ui.waitUntil([&] { return !ui.isSelected("assistant-permission-2"); }));

  ui.click("assistant-close");
  // The close button works through the model, so it is the model that is asked and not the view.
  EXPECT_FALSE(model.isOpen());
}

TEST_F(AssistantDrawer, TheAppsListOpensAndItsButtonsWaitForTheSwitch) {
  show();
  // Cursor is connected and Codex is not, hence 1 of 2. The list itself starts closed, so no app's
  // button exists yet.
  ASSERT_TRUE(ui.waitForText("assistant-apps-summary", "Connected to 1 of 2 apps"));
  EXPECT_FALSE(ui.exists("assistant-app-cursor"));
  ui.click("assistant-apps-toggle");
  ASSERT_TRUE(ui.waitFor("assistant-app-cursor"));
  EXPECT_EQ(ui.text("assistant-app-cursor"), "Disconnect Cursor");
  EXPECT_EQ(ui.text("assistant-app-codex"), "Connect Codex");
  EXPECT_FALSE(ui.isEnabled("assistant-app-codex"));

  ui.click("assistant-switch");
  ASSERT_TRUE(ui.waitUntil([&] { return ui.isEnabled("assistant-app-codex"); }));
  core.answers[pb::Request::kConnectAssistantApp] = [](const pb::Request&) {
    return message<pb::Response>("connect_assistant_app { apps { id: 'codex' name: 'Codex' connected: true } }");
  };
  ui.click("assistant-app-codex");
  // Looks through all that was sent and not just at the last request, because others may follow
  // the connecting one.
  const auto connecting = std::ranges::find_if(core.sent, [](const pb::Request& sent) {
    return sent.kind_case() == pb::Request::kConnectAssistantApp;
  });
  ASSERT_NE(connecting, core.sent.end());
  EXPECT_EQ(connecting->connect_assistant_app().app(), "codex");
  EXPECT_TRUE(connecting->connect_assistant_app().connected());

  ui.click("assistant-apps-toggle");
  EXPECT_TRUE(ui.waitForGone("assistant-app-cursor"));
}

// The row that opens the list is made anew each time apps are found: the one shown before was
// deleted when the apps went, and showing it again read freed memory.
TEST_F(AssistantDrawer, TheAppsToggleWorksEachTimeAppsAreFoundAgain) {
  // The answer holds this by reference and reads it at each request, so setting it and then
  // calling refreshApps() makes the apps come or go.
  bool found = false;
  core.answers[pb::Request::kListAssistantApps] = [&found](const pb::Request&) {
    return message<pb::Response>(found ? "list_assistant_apps { apps { id: 'cursor' name: 'Cursor' connected: true } }"
                                       : "list_assistant_apps { }");
  };
  show();
  EXPECT_FALSE(ui.exists("assistant-apps-toggle"));
  // Round 0 makes the row for the first time; round 1 makes it again after the first was taken
  // away, and that is the case the test is for.
  for (int round = 0; round < 2; ++round) {
    found = true;
    model.refreshApps();
    ASSERT_TRUE(ui.waitFor("assistant-apps-toggle")) << round;
    ui.click("assistant-apps-toggle");
    ASSERT_TRUE(ui.waitFor("assistant-app-cursor")) << round;
    ui.click("assistant-apps-toggle");
    ASSERT_TRUE(ui.waitForGone("assistant-app-cursor")) << round;
    found = false;
    model.refreshApps();
    ASSERT_TRUE(ui.waitForGone("assistant-apps-toggle")) << round;
  }
}

TEST_F(AssistantDrawer, ADoorThatCouldNotStartSaysWhyAndOffersToTryAgain) {
  // Has to come before show(), since opening the model is what brings the status the view starts
  // from.
  couldNotStart = true;
  show();
  EXPECT_EQ(ui.text("assistant-status"), "Couldn't start");
  EXPECT_EQ(ui.text("assistant-problem"), "Port 47861 is in use.");
  EXPECT_TRUE(ui.exists("assistant-permissions"));
  EXPECT_FALSE(ui.exists("assistant-copy-link"));
  // couldNotStart stays true, so the scripted status would still say it could not start: the "On"
  // has to come from the answer to another request.
  ui.click("assistant-try-again");
  EXPECT_TRUE(ui.waitForText("assistant-status", "On"));
  EXPECT_FALSE(ui.exists("assistant-try-again"));
  EXPECT_FALSE(ui.exists("assistant-problem"));
}

}  // namespace
}  // namespace qlm

/*
 * Runs the settings model against a scripted core that reports the assistant as off and lists
 * three apps, one of them connected. The tests change settings through the model's public methods,
 * then compare its texts and values with the requests the core received. Callbacks stand in for
 * the clipboard and for the listener to applied statuses.
 */
#include <gmock/gmock.h>

#include "models/assistant/assistant_settings_model.h"
#include "tests/support/models/model_test.h"
#include "tests/support/models/scripted_core.h"

namespace qlm_test {
namespace {

using qlm::AssistantSettingsModel;

class SettingsModel : public testing::Test {
 protected:
  SettingsModel() {
    core.answers[pb::Request::kGetAssistantStatus] = [](const pb::Request&) {
      return message<pb::Response>("get_assistant_status { status { state: ASSISTANT_STATE_OFF permissions: ASSISTANT_PERMISSION_READ_LIBRARY } }");
    };
    core.answers[pb::Request::kListAssistantApps] = [](const pb::Request&) {
      return message<pb::Response>(
          "list_assistant_apps { apps { id: 'cursor' name: 'Cursor' connected: true } apps { id: 'codex' name: "
          "'Codex' } apps { id: 'gemini' name: 'Gemini CLI' } }");
    };
    core.answerAssistantConfigured();
    model.copyText = [this](const QString& text) { copied = text; };
    model.onStatusApplied = [this](const pb::AssistantStatus&) { ++applied; };
  }

  ScriptedCore core;
  AssistantSettingsModel model{core};
  QString copied;
  int applied = 0;
};

TEST_F(SettingsModel, TurnsOnGrantsCopiesTheLinkAndSummarisesTheApps) {
  model.open();
  EXPECT_TRUE(model.isOpen());
  EXPECT_EQ(model.statusText(), "Off");
  EXPECT_EQ(model.appsSummary(), "Connected to 1 of 3 apps");
  // The state is still off, so there is no link to give out.
  EXPECT_FALSE(model.copyLink());

  EXPECT_TRUE(model.setOn(true));
  EXPECT_EQ(model.statusText(), "On");
  EXPECT_TRUE(model.setGranted(pb::ASSISTANT_PERMISSION_RUN_SERVICE, true));
  // The last request is the read of the apps that follows each accepted change, so the configure
  // request is the one before it.
  const auto& sent = core.sent[core.sent.size() - 2].configure_assistant();
  EXPECT_THAT(sent.permissions(),
              testing::ElementsAre(pb::ASSISTANT_PERMISSION_READ_LIBRARY, pb::ASSISTANT_PERMISSION_RUN_SERVICE));
  EXPECT_FALSE(sent.has_allowed_for_service());
  EXPECT_TRUE(model.isGranted(pb::ASSISTANT_PERMISSION_RUN_SERVICE));

  EXPECT_TRUE(model.copyLink());
  EXPECT_EQ(copied, "http://127.0.0.1:47861/mcp");
  EXPECT_EQ(model.copyLinkText(), "Copied");
  // One status each from open, setOn and setGranted.
  EXPECT_EQ(applied, 3);

  // Asking for what is already so sends nothing.
  const auto before = core.sent.size();
  EXPECT_TRUE(model.setOn(true));
  EXPECT_TRUE(model.setGranted(pb::ASSISTANT_PERMISSION_RUN_SERVICE, true));
  EXPECT_FALSE(model.setGranted(pb::ASSISTANT_PERMISSION_UNSPECIFIED, true));
  EXPECT_EQ(core.sent.size(), before);
  // Rows keep the order of the core's list: the connected app first, then one that is not.
  EXPECT_EQ(model.appRows()[0].actionLabel, "Disconnect");
  EXPECT_EQ(model.appRows()[1].statusText, "Not connected");
}

TEST_F(SettingsModel, ARefusedChangeLeavesTheStateAndSaysWhy) {
  model.open();
  core.refuse(pb::Request::kConfigureAssistant);
  EXPECT_FALSE(model.setOn(true));
  EXPECT_FALSE(model.isOn());
  // A refused configure does not go on to read the apps, so no later success clears the error.
  EXPECT_TRUE(model.lastError().has_value());
  // Neither this nor the next call gets as far as a request: the state is off, not "couldn't
  // start", and apps cannot be changed while the switch is off.
  EXPECT_FALSE(model.tryAgain());
  EXPECT_FALSE(model.setConnected("cursor", false));
}

}  // namespace
}  // namespace qlm_test

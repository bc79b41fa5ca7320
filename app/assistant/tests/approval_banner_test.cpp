// The approval banner over its two models: what it shows for the queue, the allowance and a
// phone's ask, what its buttons answer, and that Tab never reaches them.
#include "app/assistant/approval_banner_view.h"

#include <gtest/gtest.h>

#include "app/kit/kit.h"
#include "models/assistant/assistant_approval_model.h"
#include "models/phones/phones_settings_model.h"
#include "tests/support/models/scripted_core.h"
#include "tests/support/ui/driver.h"

namespace qlm {
namespace {

using qlm_test::message;

// The id is what the answer sent back must name, so each test can tell which request was answered.
pb::Event asked(std::uint64_t id, const std::string& summary) {
  pb::Event event;
  event.mutable_assistant_approval_requested()->set_request(id);
  event.mutable_assistant_approval_requested()->set_summary(summary);
  return event;
}

// The allowance is set after parsing because it is the one part that differs between answers.
pb::Response answered(bool allowedForPlaylist) {
  auto response = message<pb::Response>(
      "answer_assistant_request { status { enabled: true permissions: [ASSISTANT_PERMISSION_READ_LIBRARY, "
      "ASSISTANT_PERMISSION_RUN_SERVICE] } }");
  response.mutable_answer_assistant_request()->mutable_status()->set_allowed_for_service(allowedForPlaylist);
  return response;
}

class ApprovalBanner : public testing::Test {
 protected:
  ApprovalBanner() {
    // The answers are in place before `start()` runs below, so a status asked for at that point
    // finds one.
    core.answers[pb::Request::kGetAssistantStatus] = [](const pb::Request&) {
      return message<pb::Response>(
          "get_assistant_status { status { enabled: true permissions: [ASSISTANT_PERMISSION_READ_LIBRARY, "
          "ASSISTANT_PERMISSION_RUN_SERVICE] } }");
    };
    // Only the third button's answer brings the allowance; a plain allow or deny comes back
    // without it.
    core.answers[pb::Request::kAnswerAssistantRequest] = [](const pb::Request& request) {
      return answered(request.answer_assistant_request().answer() == pb::ASSISTANT_ANSWER_ALLOW_FOR_SERVICE);
    };
    // The allowance is left out of this status and so reads as false, which is how ending it is
    // played back.
    core.answers[pb::Request::kConfigureAssistant] = [](const pb::Request&) {
      return message<pb::Response>("configure_assistant { status { enabled: true } }");
    };
    approvals.start();
  }

  // Puts a whole new status straight into the model, with one connected phone, "p1", whose asking
  // flag is the only thing that varies.
  void phoneAsks(bool asking) {
    pb::RemoteStatus status;
    status.set_enabled(true);
    auto* phone = status.add_connected();
    phone->set_id("p1");
    phone->set_name("Sam's phone");
    phone->set_asking(asking);
    phones.remote = status;
  }

  // The order matters: both models hold on to the core and the views read the models, and members
  // are destroyed in reverse, so the driver goes first and the core last.
  qlm_test::ScriptedCore core;
  AssistantApprovalModel approvals{core};
  PhonesSettingsModel phones{core};
  qlm_test::UiDriver ui;
};

TEST_F(ApprovalBanner, ShowsTheOldestRequestWithTheCountOfTheRestAndGoesWhenAllAreAnswered) {
  ui.show(ui::column({}, assistantApprovalBannerView(approvals, nullptr), ui::spacer()), {700, 400});
  EXPECT_FALSE(ui.exists("assistant-approval-banner"));
  approvals.handle(asked(1, "Show the next slide"));
  ASSERT_TRUE(ui.waitFor("assistant-approval-banner"));
  EXPECT_EQ(ui.text("assistant-approval-summary"), "Show the next slide");
  EXPECT_FALSE(ui.exists("assistant-approval-more-waiting"));
  EXPECT_FALSE(ui.exists("assistant-approval-notice"));
  for (const char* id : {"assistant-allow", "assistant-deny", "assistant-allow-for-service"})
    EXPECT_TRUE(ui.exists(id)) << id;

  // The count leaves out the request on show: two in the queue read "1 more waiting", four read "3
  // more waiting".
  approvals.handle(asked(2, "Go to black"));
  EXPECT_TRUE(ui.waitForText("assistant-approval-more-waiting", "1 more waiting"));
  approvals.handle(asked(3, "Show the logo"));
  approvals.handle(asked(4, "Clear the words"));
  EXPECT_TRUE(ui.waitForText("assistant-approval-more-waiting", "3 more waiting"));

  // Each answer goes to the request shown, and the next one takes its place.
  ui.click("assistant-allow");
  EXPECT_EQ(core.sent.back().answer_assistant_request().request(), 1U);
  EXPECT_EQ(core.sent.back().answer_assistant_request().answer(), pb::ASSISTANT_ANSWER_ALLOW);
  EXPECT_TRUE(ui.waitForText("assistant-approval-summary", "Go to black"));
  ui.click("assistant-deny");
  EXPECT_EQ(core.sent.back().answer_assistant_request().answer(), pb::ASSISTANT_ANSWER_DENY);
  // This allows request 3, so request 4 comes up with nothing behind it and the count goes.
  ui.click("assistant-allow");
  EXPECT_TRUE(ui.waitForText("assistant-approval-summary", "Clear the words"));
  EXPECT_FALSE(ui.exists("assistant-approval-more-waiting"));

  // The last one allowed for the playlist: the banner goes, the allowance stays to be ended.
  ui.click("assistant-allow-for-service");
  EXPECT_TRUE(ui.waitForGone("assistant-approval-banner"));
  ASSERT_TRUE(ui.waitFor("assistant-approval-allowance"));
  // The text read here joins the allowance's wording and the label of its button.
  EXPECT_EQ(ui.text("assistant-approval-allowance"), "Assistant allowed for this playlist, Stop allowing");
  ui.click("assistant-end-allowance");
  EXPECT_EQ(core.sent.back().kind_case(), pb::Request::kConfigureAssistant);
  EXPECT_TRUE(ui.waitForGone("assistant-approval-allowance"));
}

TEST_F(ApprovalBanner, ARefusedAnswerShowsWhyUnderTheButtonsAndKeepsTheRequest) {
  ui.show(ui::column({}, assistantApprovalBannerView(approvals, nullptr), ui::spacer()), {700, 400});
  approvals.handle(asked(7, "Show the next slide"));
  ASSERT_TRUE(ui.waitFor("assistant-allow"));
  // From here an answer is refused, so the click must leave request 7 in place and bring up the
  // notice.
  core.refuse(pb::Request::kAnswerAssistantRequest);
  ui.click("assistant-allow");
  ASSERT_TRUE(ui.waitFor("assistant-approval-notice"));
  EXPECT_FALSE(ui.text("assistant-approval-notice").isEmpty());
  EXPECT_EQ(ui.text("assistant-approval-summary"), "Show the next slide");

  // Puts a working answer back in place of the refusal. Request 8 waits behind 7, so once 7 is
  // denied there is a summary to change to as well as a notice to disappear.
  core.answers[pb::Request::kAnswerAssistantRequest] = [](const pb::Request&) { return answered(false); };
  approvals.handle(asked(8, "Go to black"));
  ui.click("assistant-deny");
  EXPECT_TRUE(ui.waitForGone("assistant-approval-notice"));
  EXPECT_TRUE(ui.waitForText("assistant-approval-summary", "Go to black"));
}

TEST_F(ApprovalBanner, APhoneAsksToDriveAboveTheBannerAndTabNeverLandsOnItsButtons) {
  // Gives the keyboard somewhere to be other than the banner's buttons.
  const auto field = ui::textField(QString()).id("elsewhere");
  ui.show(ui::column({}, field, assistantApprovalBannerView(approvals, &phones), ui::spacer()), {700, 400});
  EXPECT_FALSE(ui.exists("phones-ask"));
  phoneAsks(true);
  ASSERT_TRUE(ui.waitFor("phones-ask"));
  EXPECT_EQ(ui.text("phones-ask-text"), "Sam's phone asks to drive");
  EXPECT_FALSE(ui.exists("assistant-approval-banner"));
  approvals.handle(asked(1, "Show the next slide"));
  ASSERT_TRUE(ui.waitFor("assistant-approval-banner"));
  // The lower edge of the ask lies above the upper edge of the banner, so the two do not overlap
  // either.
  EXPECT_LT(ui.rect("phones-ask").bottom(), ui.rect("assistant-approval-banner").top());

  // Puts the keyboard in the field first, so that Tab starts from a known place.
  ui.click("elsewhere");
  // Eight presses are more than the field and the five buttons together, so even if all six were
  // stops, Tab would come round to each of them.
  for (int step = 0; step < 8; ++step) {
    ui.press(Qt::Key_Tab);
    for (const char* id : {"assistant-allow", "assistant-deny", "assistant-allow-for-service", "phones-ask-let-drive",
                           "phones-ask-not-now"})
      EXPECT_FALSE(ui.hasKeyboard(id)) << id;
  }

  // The fixture has no answer for this request. The status given names no connected phone, so the
  // ask has nothing left to show.
  core.answers[pb::Request::kDeclineDriveAsk] = [](const pb::Request&) {
    return message<pb::Response>("decline_drive_ask { status { enabled: true } }");
  };
  ui.click("phones-ask-not-now");
  EXPECT_EQ(core.sent.back().decline_drive_ask().id(), "p1");
  EXPECT_TRUE(ui.waitForGone("phones-ask"));
}

}  // namespace
}  // namespace qlm

/*
 * Runs the approval model against a scripted core with fixed answers and a counter in place of the
 * desktop's call for attention. The status read by start already holds request 4; further requests
 * and settlements are handed straight to handle as events. The tests then check the queue, the
 * requests the model sent and when attention was asked for or cancelled.
 */
#include <gmock/gmock.h>

#include "models/assistant/assistant_approval_model.h"
#include "tests/support/models/model_test.h"
#include "tests/support/models/scripted_core.h"

namespace qlm_test {
namespace {

using qlm::AssistantApprovalModel;
using qlm::WaitingApproval;

// Counts the calls, so a test can tell attention asked for once from attention asked for at every
// entry.
class CountedAttention final : public qlm::OperatorAttention {
 public:
  void requestAttention() override { ++requested; }
  void cancelAttention() override { ++cancelled; }
  int requested = 0;
  int cancelled = 0;
};

pb::Event asked(std::uint64_t id, std::string summary) {
  pb::Event event;
  event.mutable_assistant_approval_requested()->set_request(id);
  event.mutable_assistant_approval_requested()->set_summary(std::move(summary));
  return event;
}

pb::Event settled(std::uint64_t id) {
  pb::Event event;
  event.mutable_assistant_approval_settled()->set_request(id);
  return event;
}

class ApprovalModel : public testing::Test {
 protected:
  ApprovalModel() {
    core.answers[pb::Request::kGetAssistantStatus] = [](const pb::Request&) {
      return message<pb::Response>(
          "get_assistant_status { status { enabled: true permissions: [ASSISTANT_PERMISSION_READ_LIBRARY, "
          "ASSISTANT_PERMISSION_RUN_SERVICE] pending { request: 4 summary: 'Show the next slide' } } }");
    };
    // The unspecified permission sits between two real ones on purpose: the model has to drop it,
    // which shows when endAllowance sends its permissions back.
    core.answers[pb::Request::kAnswerAssistantRequest] = [](const pb::Request& request) {
      // Each answer carries the status after it, which the model keeps.
      auto response = message<pb::Response>(
          "answer_assistant_request { status { enabled: true permissions: [ASSISTANT_PERMISSION_READ_LIBRARY, "
          "ASSISTANT_PERMISSION_UNSPECIFIED, ASSISTANT_PERMISSION_RUN_SERVICE] } }");
      // Only the answer for the whole playlist turns the allowance on; a plain allow or deny
      // reports it as off.
      response.mutable_answer_assistant_request()->mutable_status()->set_allowed_for_service(
          request.answer_assistant_request().answer() == pb::ASSISTANT_ANSWER_ALLOW_FOR_SERVICE);
      return response;
    };
    core.answers[pb::Request::kConfigureAssistant] = [](const pb::Request&) {
      return message<pb::Response>("configure_assistant { status { enabled: true } }");
    };
    model.attention = &attention;
  }

  ScriptedCore core;
  CountedAttention attention;
  // Declared after core, which it refers to, so it is built later and destroyed first.
  AssistantApprovalModel model{core};
};

TEST_F(ApprovalModel, QueuesWhatWaitsAndAsksForAttentionOnce) {
  model.start();
  ASSERT_EQ(model.waiting().size(), 1U);
  EXPECT_EQ(model.summary(), "Show the next slide");
  model.handle(asked(5, "Go to black"));
  // Neither the repeated 5 nor the request numbered 0 is queued. With 4, 5 and 6 waiting, two
  // stand behind the one shown.
  model.handle(asked(5, "again"));
  model.handle(asked(0, "nothing"));
  model.handle(asked(6, "Show the logo"));
  EXPECT_EQ(model.waiting().size(), 3U);
  EXPECT_EQ(model.moreWaitingText(), "2 more waiting");
  EXPECT_EQ(attention.requested, 1);

  // The front entry is answered with the client's own numbering.
  EXPECT_TRUE(model.allow());
  EXPECT_EQ(core.sent.back().answer_assistant_request().request(), 4U);
  // start made one call and allow the next, so their sequence numbers are neighbours.
  EXPECT_EQ(core.sent.back().seq(), core.sent.front().seq() + 1);
  EXPECT_EQ(model.shownRequest(), 5U);
  // Request 5 is settled without an answer from this model, which leaves 6 alone at the front.
  // Allowing the playlist answers 6 and empties the queue, and only then is attention cancelled.
  model.handle(settled(5));
  EXPECT_EQ(model.moreWaitingText(), "");
  EXPECT_TRUE(model.allowForPlaylist());
  EXPECT_TRUE(model.isAllowedForPlaylist());
  EXPECT_FALSE(model.isVisible());
  EXPECT_EQ(attention.cancelled, 1);

  EXPECT_TRUE(model.endAllowance());
  const auto& configure = core.sent.back().configure_assistant();
  EXPECT_TRUE(configure.enabled());
  EXPECT_THAT(configure.permissions(),
              testing::ElementsAre(pb::ASSISTANT_PERMISSION_READ_LIBRARY, pb::ASSISTANT_PERMISSION_RUN_SERVICE));
  // Presence is checked as well as the value, since a field that was never set also reads as
  // false.
  EXPECT_TRUE(configure.has_allowed_for_service());
  EXPECT_FALSE(configure.allowed_for_service());
  EXPECT_FALSE(model.isAllowedForPlaylist());
}

TEST_F(ApprovalModel, ARefusedAnswerKeepsTheEntryAndShowsWhy) {
  model.start();
  core.refuse(pb::Request::kAnswerAssistantRequest);
  EXPECT_FALSE(model.deny());
  EXPECT_TRUE(model.isVisible());
  EXPECT_TRUE(model.bannerError().has_value());
  // Once request 4 is settled nothing waits, so the banner has no error to show and a second deny
  // has nothing to answer.
  model.handle(settled(4));
  EXPECT_FALSE(model.bannerError().has_value());
  EXPECT_FALSE(model.deny());
  model.stop();
  EXPECT_FALSE(model.isStarted());
}

}  // namespace
}  // namespace qlm_test

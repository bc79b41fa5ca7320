/*
 * Checks that microphone permission reads as granted and that a request is answered once, with
 * true, and only when the main queue is drained, not during the call.
 */
#include <gtest/gtest.h>

#include "app/kit/system/system_microphone_access.h"
#include "platform/main_queue.h"

namespace qlm {
namespace {

TEST(SystemMicrophoneAccess, IsGrantedAndAnswersOnALaterTurn) {
  SystemMicrophoneAccess access;
  EXPECT_EQ(access.permission(), MicrophonePermission::granted);
  std::vector<bool> answers;
  access.requestAccess([&](bool granted) { answers.push_back(granted); });
  EXPECT_TRUE(answers.empty());
  drainMainQueue();
  EXPECT_EQ(answers, std::vector<bool>{true});
  access.openPrivacySettings();
}

}  // namespace
}  // namespace qlm

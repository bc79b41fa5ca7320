/*
 * Grants each request by moving the handler into a posted task; `done` must hold a function.
 */
#include "app/kit/system/system_microphone_access.h"

#include "platform/main_queue.h"

namespace qlm {

void SystemMicrophoneAccess::requestAccess(std::function<void(bool granted)> done) {
  postToMain([done = std::move(done)] { done(true); });
}

}  // namespace qlm

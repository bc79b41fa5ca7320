// This desktop's answer on the microphone: it asks no permission of a program, so access stands
// granted and there are no privacy settings to open. Whether the sound server lets Listen in is
// learnt from the engine's status instead. Main thread only.
#pragma once

#include "models/listen/microphone_access.h"

namespace qlm {

class SystemMicrophoneAccess final : public MicrophoneAccess {
 public:
  [[nodiscard]] MicrophonePermission permission() const override { return MicrophonePermission::granted; }
  // Answers later, on the main thread, never inside the call.
  void requestAccess(std::function<void(bool granted)> done) override;
  void openPrivacySettings() override {}
};

}  // namespace qlm

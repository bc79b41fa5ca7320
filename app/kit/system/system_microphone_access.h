// This desktop's answer to whether Listen may hear the microphone. Linux asks no permission of a
// program that opens a sound source, so access is always granted and there are no privacy
// settings to open; a sound server that refuses a source says so when Listen opens it.
// Main thread only.
#pragma once

#include "models/listen/microphone_access.h"

namespace qlm {

class SystemMicrophoneAccess final : public MicrophoneAccess {
 public:
  [[nodiscard]] MicrophonePermission permission() const override { return MicrophonePermission::granted; }
  // Answers true on a later turn of the event loop, never inside the call.
  void requestAccess(std::function<void(bool granted)> done) override;
  // There is no such page here: does nothing.
  void openPrivacySettings() override {}
};

}  // namespace qlm

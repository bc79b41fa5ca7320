// Whether the application may hear the computer's microphones, and the way to ask. The
// application's own answers for this desktop; tests give their own. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

namespace qlm {

enum class MicrophonePermission : std::uint8_t { undetermined, granted, denied };

class MicrophoneAccess {
 public:
  virtual ~MicrophoneAccess() = default;

  [[nodiscard]] virtual MicrophonePermission permission() const = 0;
  // Calls `done` once, on the main thread, with whether access was granted.
  virtual void requestAccess(std::function<void(bool granted)> done) = 0;
  // Opens the desktop's privacy settings for the microphone, where there are any.
  virtual void openPrivacySettings() = 0;
};

}  // namespace qlm

// Stops the displays and the computer from falling asleep while idle. The composition root owns
// the one hold. Main thread only.
#pragma once

#include <memory>

namespace qlm {

class KeepAwakeHold {
 public:
  virtual ~KeepAwakeHold() = default;

  [[nodiscard]] virtual bool isHeld() const = 0;
  virtual void set(bool held) = 0;
};

// Asks the desktop's screen saver and the login manager over D-Bus, without waiting for either.
// A service that is missing is logged and done without.
class ProcessActivityKeepAwake final : public KeepAwakeHold {
 public:
  ProcessActivityKeepAwake();
  ~ProcessActivityKeepAwake() override;

  [[nodiscard]] bool isHeld() const override { return activity_ != nullptr; }
  void set(bool held) override;

 private:
  class Activity;
  std::unique_ptr<Activity> activity_;
};

namespace KeepAwakePolicy {

// The operator's own single screen may still sleep; a congregation's may not.
[[nodiscard]] constexpr bool shouldHold(bool outputsRunning, int displays) {
  return outputsRunning && displays > 1;
}

[[nodiscard]] int connectedDisplays();

}  // namespace KeepAwakePolicy

}  // namespace qlm

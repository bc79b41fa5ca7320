// What the title bar's pill and go-live button show, and what pressing them does. The application
// owns it; main thread only.
#pragma once

#include "models/live/wall/wall_act.h"
#include "models/live/wall/wall_pill.h"

namespace qlm {

class LiveModel;
class OutputSettingsModel;

class WallControls final : public QObject {
 public:
  WallControls(LiveModel& live, const OutputSettingsModel& outputSettings, Scheduler& scheduler = mainScheduler());

  // Whether the pointer is over the button.
  Published<bool> isHovered;
  std::function<void()> onOpenOutputs = [] {};

  // Reading any of these subscribes like reading a `Published`, also to the passing of time.
  [[nodiscard]] WallPill pill() const;
  // "· 2 / 3 · 12:04"; empty when there is neither a count nor a time on air.
  [[nodiscard]] QString countLine() const;
  [[nodiscard]] std::vector<WallPillMenuEntry> menu() const;
  [[nodiscard]] WallAct act() const;
  [[nodiscard]] QString tooltip() const;
  [[nodiscard]] bool isArmed() const;
  // The share of the arming window that is left; 0 unless armed.
  [[nodiscard]] double armRemaining() const;

  // Performs the act, or only arms one that takes the service off the wall.
  void press();
  // Answers whether an act was armed.
  bool disarm();
  void pick(WallPillMenuAction action);

 private:
  // Tells its readers that time has passed, for as long as it is told to run.
  struct Ticker {
    void runWhile(bool wanted);

    Seconds interval;
    Timer timer;
    Changes ticks;
  };

  [[nodiscard]] std::uint64_t target() const;

  LiveModel& live_;
  const OutputSettingsModel& outputSettings_;
  WallActArm arm_;
  Ticker armTicker_;
  Ticker elapsedTicker_;
};

}  // namespace qlm

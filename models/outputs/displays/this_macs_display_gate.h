// Asks before the audience picture may use the operator's own screen, when that would bury the
// console. The outputs drawer owns it; main thread only.
#pragma once

#include <functional>

#include "models/outputs/displays/displays.h"
#include "platform/published.h"

namespace qlm {

class OutputSettingsModel;

struct ThisMacsDisplayFacts {
  [[nodiscard]] static ThisMacsDisplayFacts current();

  // The primary one first.
  std::vector<Displays::Id> screens;
  std::optional<Displays::Id> operatorWindow;
  bool menuBarScreenIsMirrored = false;
};

class ThisMacsDisplayGate {
 public:
  using Facts = std::function<ThisMacsDisplayFacts()>;

  ThisMacsDisplayGate(OutputSettingsModel& model, Facts facts) : model_(model), facts_(std::move(facts)) {}

  Published<bool> isAwaitingConfirmation;

  void request(bool on);
  // The two answers.
  void confirm() { apply(true); }
  void cancel() { isAwaitingConfirmation = false; }

 private:
  void apply(bool on);

  OutputSettingsModel& model_;
  const Facts facts_;
};

}  // namespace qlm

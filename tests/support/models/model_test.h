// The fixture of view-model tests: a real engine on a temporary library, the shell's client of it,
// and a clock that moves only by hand.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "models/client/core.h"
#include "platform/scheduler.h"
#include "platform/strings.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/engine/test_core.h"
#include "tests/support/qt_test.h"

namespace qlm_test {

class ModelTest : public testing::Test {
 protected:
  enum class Bibles { none, bundled };

  explicit ModelTest(Bibles bibles = Bibles::none) : core(openEngine(bibles)) {}

  // A handler for a model's `onRefusal` that collects into `refusals`.
  qlm::RefusalHandler recordRefusals() {
    return [this](const qlm::CommandRefusal& refusal) { refusals.push_back(refusal); };
  }

  TestCore engine{TestCore::Start::closed};
  qlm::Core core;
  qlm::ManualScheduler clock;
  std::vector<qlm::CommandRefusal> refusals;

 private:
  QlmCore* openEngine(Bibles bibles) {
    if (bibles == Bibles::bundled) {
      install_bibles(engine);
    } else {
      engine.open();
    }
    return engine.handle();
  }
};

}  // namespace qlm_test

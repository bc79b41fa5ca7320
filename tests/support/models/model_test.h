// The fixture of view-model tests: a real engine on a temporary library, the shell's client of it,
// and a clock that moves only by hand.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "models/client/core.h"
#include "platform/scheduler.h"
#include "platform/strings.h"
#include "tests/support/engine/test_core.h"
#include "tests/support/qt_test.h"

namespace qlm_test {

class ModelTest : public testing::Test {
 protected:
  // A handler for a model's `onRefusal` that collects into `refusals`.
  qlm::RefusalHandler recordRefusals() {
    return [this](const qlm::CommandRefusal& refusal) { refusals.push_back(refusal); };
  }

  TestCore engine;
  qlm::Core core{engine.handle()};
  qlm::ManualScheduler clock;
  std::vector<qlm::CommandRefusal> refusals;
};

}  // namespace qlm_test

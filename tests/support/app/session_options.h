// Points an application session at a test core's folders.
#pragma once

#include "app/shell/launch/app_session.h"
#include "platform/strings.h"
#include "tests/support/engine/test_core.h"

namespace qlm_test {

inline qlm::AppSession::Options sessionOptions(const TestCore& engine, std::function<void()> onQuit = [] {}) {
  return {.libraryRoot = qlm::fromPath(engine.root()),
          .installBase = engine.install_base(),
          .preferencesFile = qlm::fromPath(engine.folder() / "preferences.json"),
          .onQuit = std::move(onQuit)};
}

}  // namespace qlm_test

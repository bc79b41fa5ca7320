// The fixture of whole-application tests: the real session, in this process, on a temporary library
// and preferences file, worked through the UI driver.
//
//   TEST_F(AppTest, SwitchesToTheEditor) {
//     add_song(engine, "Be Thou My Vision");
//     launch();
//     ui.click("mode-prepare");
//     EXPECT_TRUE(app().window().isPreparing());
//   }
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/shell/application.h"
#include "app/shell/launch/app_session.h"
#include "tests/support/engine/test_core.h"
#include "tests/support/ui/driver.h"

namespace qlm_test {

class AppTest : public testing::Test {
 protected:
  ~AppTest() override;

  // Closes `engine` and starts the application on its library, with the console in front at this
  // size. Launching again is a restart.
  void launch(QSize windowSize = {1440, 900});
  // As the entry point does at the end. Answers whether every edit was saved.
  bool quit();

  [[nodiscard]] qlm::Application& app() const { return *session->application(); }
  [[nodiscard]] qlm::LiveModel& live() const { return *app().models.live; }

  // Open until the launch, to stock the library with.
  TestCore engine;
  UiDriver ui;
  std::unique_ptr<qlm::AppSession> session;
  int quitRequests = 0;
};

}  // namespace qlm_test

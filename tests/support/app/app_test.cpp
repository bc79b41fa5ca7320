/*
 * Runs the application session in the test's process: each launch ends the session before it,
 * closes the engine if it is open, starts a new session on it and waits until the window has the
 * asked size.
 */
#include "tests/support/app/app_test.h"

#include <QWindow>

#include "tests/support/app/session_options.h"

namespace qlm_test {

AppTest::~AppTest() { quit(); }

void AppTest::launch(QSize windowSize) {
  quit();
  if (engine.handle()) engine.close();
  session = std::make_unique<qlm::AppSession>(sessionOptions(engine, [this] { ++quitRequests; }));
  QWidget* window = session->window();
  ui.activate(window);
  if (!session->application() || windowSize.isEmpty()) return;
  window->showNormal();
  ASSERT_TRUE(ui.waitUntil([&] {
    if (window->size() != windowSize) window->resize(windowSize);
    return !window->isMaximized() && window->windowHandle()->size() == windowSize;
  }));
  ui.settle();
}

bool AppTest::quit() {
  // Moved out first, so the session is destroyed on return and quitting again answers true.
  const auto ending = std::move(session);
  return !ending || ending->shutDown();
}

}  // namespace qlm_test

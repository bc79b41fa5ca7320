#include "platform/desktop/attention.h"

#include <QtGui/qguiapplication_platform.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "tests/support/qt_test.h"

namespace qlm {
namespace {

// The window that the window manager says is active, which may lag behind Qt's idea of it.
xcb_window_t managerActiveWindow() {
  xcb_connection_t* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
  const char* name = "_NET_ACTIVE_WINDOW";
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr), &std::free);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr),
      &std::free);
  if (!reply || xcb_get_property_value_length(reply.get()) < 4) return XCB_WINDOW_NONE;
  return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

// Two windows on the test's desktop.
class Attention : public testing::Test {
 protected:
  Attention() {
    for (QWindow* window : {&console, &other}) {
      window->resize(300, 200);
      window->show();
    }
  }
  bool activate(QWindow& window) {
    window.raise();
    window.requestActivate();
    return qlm_test::eventually([&] {
      return window.isActive() && managerActiveWindow() == static_cast<xcb_window_t>(window.winId());
    });
  }

  // The window manager drops a mark for the window it still counts as focused. When focus moves
  // again after the switch was seen (a late fallback after an earlier test's windows went away, on
  // a busy machine), the first request can meet that; the console asks again while the other
  // window is active and its mark is missing, as an operator's console would on its next event.
  bool markedWhileOtherIsActive(WindowAttention& attention) {
    int asked = 1;
    auto last = std::chrono::steady_clock::now();
    const bool marked = qlm_test::eventually([&] {
      if (WindowAttention::isMarked(&console)) return true;
      const auto now = std::chrono::steady_clock::now();
      if (now - last > std::chrono::seconds(1) && other.isActive() &&
          managerActiveWindow() == static_cast<xcb_window_t>(other.winId())) {
        attention.cancel();
        attention.request();
        last = now;
        ++asked;
      }
      return false;
    });
    if (asked > 1 || !marked) {
      std::fprintf(stderr,
                   "attention: asked %d times; marked %d; active per manager %u, console %u, other %u\n",
                   asked, marked, managerActiveWindow(), static_cast<unsigned>(console.winId()),
                   static_cast<unsigned>(other.winId()));
    }
    return marked;
  }

  QWindow console;
  QWindow other;
};

TEST_F(Attention, MarksTheWindowOnlyWhileAnotherIsActive) {
  WindowAttention attention(&console);
  ASSERT_TRUE(activate(console));
  attention.request();
  EXPECT_FALSE(attention.isRequested()) << "the active window needs no mark";

  ASSERT_TRUE(activate(other));
  attention.request();
  EXPECT_TRUE(markedWhileOtherIsActive(attention));

  // The operator comes to it: the mark goes.
  ASSERT_TRUE(activate(console));
  EXPECT_TRUE(qlm_test::eventually([&] { return !WindowAttention::isMarked(&console); }));
  EXPECT_FALSE(attention.isRequested());

  // And when the request ends first.
  ASSERT_TRUE(activate(other));
  attention.request();
  ASSERT_TRUE(markedWhileOtherIsActive(attention));
  attention.cancel();
  EXPECT_TRUE(qlm_test::eventually([&] { return !WindowAttention::isMarked(&console); }));
}

}  // namespace
}  // namespace qlm

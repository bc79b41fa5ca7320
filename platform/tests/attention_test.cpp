#include "platform/desktop/attention.h"

#include <QtGui/qguiapplication_platform.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>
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
  EXPECT_TRUE(qlm_test::eventually([&] { return WindowAttention::isMarked(&console); }));

  // The operator comes to it: the mark goes.
  ASSERT_TRUE(activate(console));
  EXPECT_TRUE(qlm_test::eventually([&] { return !WindowAttention::isMarked(&console); }));
  EXPECT_FALSE(attention.isRequested());

  // And when the request ends first.
  ASSERT_TRUE(activate(other));
  attention.request();
  ASSERT_TRUE(qlm_test::eventually([&] { return WindowAttention::isMarked(&console); }));
  attention.cancel();
  EXPECT_TRUE(qlm_test::eventually([&] { return !WindowAttention::isMarked(&console); }));
}

}  // namespace
}  // namespace qlm

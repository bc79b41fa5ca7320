/*
 * Marks a window as demanding attention on X11 and can read the mark back. A request on an
 * inactive window sends a state change and remembers it; activation, a cancel or destruction then
 * sends the opposite change, once. All of it goes over Qt's own X11 connection, and without one
 * nothing is sent.
 */
#include "platform/desktop/attention.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <memory>

namespace qlm {
namespace {

// Null before the application object exists and on other platforms such as Wayland. The connection
// belongs to Qt and must not be closed here.
xcb_connection_t* connection() {
  auto* x11 = qGuiApp == nullptr ? nullptr : qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 == nullptr ? nullptr : x11->connection();
}

// Waits for a round trip to the X server. The 0 lets the server create a name that it doesn't know
// yet, so XCB_ATOM_NONE means that no reply came.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  const auto cookie = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
  return reply ? reply->atom : XCB_ATOM_NONE;
}

xcb_window_t rootOf(xcb_connection_t* c) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  return xcb_setup_roots_iterator(setup).data->root;
}

}  // namespace

WindowAttention::WindowAttention(QWindow* window) : QObject(window), window_(window) {
  if (window == nullptr) return;
  connect(window, &QWindow::activeChanged, this, [this] {
    if (window_ != nullptr && window_->isActive()) cancel();
  });
}

// When the window itself is being destroyed, window_ is already null by the time its children go,
// and send() returns without touching it.
WindowAttention::~WindowAttention() { cancel(); }

void WindowAttention::request() {
  if (window_ == nullptr || window_->isActive()) return;
  marked_ = true;
  send(true);
}

void WindowAttention::cancel() {
  // Activation calls this whether or not there is a mark; without one, nothing is sent.
  if (!marked_) return;
  marked_ = false;
  send(false);
}

// A client message to the root window, as the desktop window managers' shared conventions (EWMH) ask of a
// client that changes the state of a mapped window.
void WindowAttention::send(bool add) {
  xcb_connection_t* c = connection();
  if (c == nullptr || window_ == nullptr) return;
  const auto window = static_cast<xcb_window_t>(window_->winId());
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = atom(c, "_NET_WM_STATE");
  message.data.data32[0] = add ? 1 : 0;  // _NET_WM_STATE_ADD or _REMOVE
  message.data.data32[1] = atom(c, "_NET_WM_STATE_DEMANDS_ATTENTION");
  message.data.data32[2] = 0;
  message.data.data32[3] = 1;  // from an application
  xcb_send_event(c, 0, rootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  // xcb buffers its requests, so without a flush the message could wait there indefinitely.
  xcb_flush(c);
}

bool WindowAttention::isMarked(const QWindow* window) {
  xcb_connection_t* c = connection();
  if (c == nullptr || window == nullptr) return false;
  const auto id = static_cast<xcb_window_t>(window->winId());
  const xcb_atom_t state = atom(c, "_NET_WM_STATE");
  const xcb_atom_t demands = atom(c, "_NET_WM_STATE_DEMANDS_ATTENTION");
  const auto cookie = xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 64);
  const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(c, cookie, nullptr), &std::free);
  if (!reply) return false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  // The length is in bytes: 12 bytes are 3 atoms.
  const int count = xcb_get_property_value_length(reply.get()) / static_cast<int>(sizeof(xcb_atom_t));
  for (int i = 0; i < count; ++i) {
    if (atoms[i] == demands) return true;
  }
  return false;
}

}  // namespace qlm

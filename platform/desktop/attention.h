// Draws the operator's eye to a window that is not the active one: the desktop is asked, through
// the window manager's _NET_WM_STATE_DEMANDS_ATTENTION, to mark it (a flashing task bar entry, as
// a rule), and the mark is taken away once the window becomes active or the request ends. On a
// desktop that is not X11 it does nothing. A widget's window is its `windowHandle()`. Main thread only.
#pragma once

#include <QObject>
#include <QPointer>

class QWindow;

namespace qlm {

class WindowAttention final : public QObject {
 public:
  // A child of `window`, so gone with it.
  explicit WindowAttention(QWindow* window);
  ~WindowAttention() override;

  // Marks the window while it is inactive; nothing while it is the active one.
  void request();
  // Takes the mark away.
  void cancel();
  [[nodiscard]] bool isRequested() const { return marked_; }

  // Whether the window manager holds the mark on the window now.
  [[nodiscard]] static bool isMarked(const QWindow* window);

 private:
  void send(bool add);

  QPointer<QWindow> window_;
  bool marked_ = false;
};

}  // namespace qlm

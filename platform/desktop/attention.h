// Draws the operator's eye to a window that is not the active one: the desktop is asked, through
// the window manager's _NET_WM_STATE_DEMANDS_ATTENTION, to mark it (a flashing task bar entry, as
// a rule), and the mark is taken away once the window becomes active or the request ends. On a
// desktop that is not X11 it does nothing. Main thread only.
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace qlm {

class WindowAttention final : public QObject {
 public:
  explicit WindowAttention(QWidget* window);
  ~WindowAttention() override;

  // Marks the window while it is inactive; nothing while it is the active one.
  void request();
  // Takes the mark away.
  void cancel();
  [[nodiscard]] bool isRequested() const { return marked_; }

  // Whether the window manager holds the mark on the window now.
  [[nodiscard]] static bool isMarked(const QWidget* window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void send(bool add);

  QPointer<QWidget> window_;
  bool marked_ = false;
};

}  // namespace qlm

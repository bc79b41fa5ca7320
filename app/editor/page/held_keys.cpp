#include "app/editor/page/held_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <memory>
#include <vector>

namespace qlm {
namespace {

using namespace std::chrono_literals;

// Long enough for a page to be built on a busy machine; past it the keys go where they would have.
constexpr auto longestHold = 2s;

class KeyHold final : public QObject {
 public:
  explicit KeyHold(QObject* application) : QObject(application) {
    limit_.setSingleShot(true);
    limit_.setInterval(longestHold);
    connect(&limit_, &QTimer::timeout, this, [this] { deliver(); });
  }

  void hold() {
    // Installed again on each hold, so that it sees the keys before any other filter does.
    qApp->installEventFilter(this);
    isHolding_ = true;
    limit_.start();
  }

  void deliver() {
    if (!isHolding_) return;
    isHolding_ = false;
    limit_.stop();
    qApp->removeEventFilter(this);
    // Each goes to its window as it first did, so that the window's own keys still work and a key
    // that moves the keyboard on, as Tab does, sends the rest after it. One that sends the keyboard on
    // its way again, as Return in a title does, holds the rest once more.
    for (const auto held = std::exchange(held_, {}); const auto& key : held) {
      if (QWindow* window = QGuiApplication::focusWindow()) QCoreApplication::sendEvent(window, key.get());
    }
  }

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        // The window system hands each key to a window first, and the window to a widget: keep it
        // once, at the window.
        if (!receiver->isWindowType()) return false;
        held_.emplace_back(static_cast<QKeyEvent*>(event->clone()));
        return true;
      case QEvent::MouseButtonPress:
        // The operator has chosen where to go; what was typed before goes where it was meant to.
        deliver();
        return false;
      default: return false;
    }
  }

 private:
  bool isHolding_ = false;
  std::vector<std::unique_ptr<QKeyEvent>> held_;
  QTimer limit_;
};

KeyHold& keyHold() {
  static QPointer<KeyHold> theHold;
  if (!theHold) theHold = new KeyHold(qApp);
  return *theHold;
}

}  // namespace

void holdKeys() { keyHold().hold(); }

void deliverHeldKeys() { keyHold().deliver(); }

}  // namespace qlm

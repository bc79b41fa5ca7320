// The short confirmation after an action, sometimes with an Undo. One shows at a time, and every
// model that confirms something shares the one ToastModel. Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "platform/published.h"
#include "platform/scheduler.h"

namespace qlm {

// Reads "{lead} {name} {action}": "Added to Sunday", "Amazing Grace moved to Trash".
struct Toast {
  QString lead;
  QString name;
  QString action;
  QString actionTitle;
  bool hasUndo = false;
  // Tells two showings of one text apart.
  int serial = 0;

  [[nodiscard]] QString text() const;
  bool operator==(const Toast&) const = default;
};

class ToastModel : public QObject {
 public:
  static constexpr Seconds lifetime{2.2};
  static constexpr Seconds undoLifetime{5.0};
  static constexpr Seconds fadeOut{0.2};

  struct Message {
    QString lead;
    QString name;
    QString action;
    // Runs at most once, and never after its toast has gone.
    std::function<void()> undo;
    QString actionTitle = "Undo";
  };

  explicit ToastModel(Scheduler& scheduler = mainScheduler()) : timer_(scheduler) {}

  Published<std::optional<Toast>> current;
  Published<bool> isLeaving;

  // Replaces the toast on screen. A blank name shows nothing and changes nothing.
  void show(Message message);
  void showAdded(const QString& name) { show({.name = name, .action = "added"}); }
  void undo();

 private:
  void clear();

  Timer timer_;
  std::function<void()> undoAction_;
  int serial_ = 0;
};

}  // namespace qlm

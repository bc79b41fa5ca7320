// Finds controls and painted rows in this process's windows. It uses QAccessible and nothing of the
// kit, so that it also works from inside the real program. Main thread only.
#pragma once

#include <QRect>
#include <QStringList>
#include <vector>

class QAccessibleInterface;
class QWidget;

namespace qlm_test {

// A control: the `index`th on screen that has this identifier, or this label.
struct Target {
  Target(const char* id) : name(id) {}
  Target(QString id, int index = 0) : name(std::move(id)), index(index) {}

  QString name;
  int index = 0;
  bool isLabel = false;
  QString scope;           // The identifier of something around it.
  QPointF spot{0.5, 0.5};  // Where the pointer goes, as fractions of its size.

  [[nodiscard]] Target at(qreal x, qreal y) const;
  [[nodiscard]] Target inside(const QString& id) const;
  [[nodiscard]] QPoint pointIn(const QRect& frame) const;
};

[[nodiscard]] Target labelled(const QString& label, int index = 0);

// Everything that the target's name and scope fit, whatever its index.
[[nodiscard]] std::vector<QAccessibleInterface*> findElements(const Target& target);
[[nodiscard]] QStringList identifiersOnScreen(const QString& prefix = {});

// The widget itself, or the one that paints the part.
[[nodiscard]] QWidget* widgetOf(QAccessibleInterface* node);

}  // namespace qlm_test

/*
 * Walks the accessibility tree of each visible top-level window, a parent before its children, and
 * hands the nodes to a visitor along with the identifiers of what surrounds them. Both searches
 * share this walk, so their results come in tree order. Target only describes what to look for and
 * where to point; its modifiers return changed copies.
 */
#include "tests/support/elements/element_tree.h"

#include <QApplication>
#include <QWidget>
#include <functional>

#include "app/kit/view/accessible.h"

namespace qlm_test {
namespace {

using Visitor = std::function<void(QAccessibleInterface* node, const QStringList& around)>;

// A node without a QObject, such as a part that its widget paints, gives its identifier through a
// text role instead.
QString identifierOf(QAccessibleInterface* node) {
  return node->object() ? node->object()->objectName() : node->text(qlm::ui::identifierText);
}

void visit(QAccessibleInterface* node, QStringList around, const Visitor& visitor) {
  // An invisible node ends the descent, so nothing beneath it is visited either.
  if (!node || node->state().invisible) return;
  visitor(node, around);
  // Added after the visitor has run, so a node does not count as being inside itself. `around` is
  // a copy, so siblings do not see each other.
  around << identifierOf(node);
  for (int index = 0, count = node->childCount(); index < count; ++index)
    visit(node->child(index), around, visitor);
}

void visitWindows(const Visitor& visitor) {
  for (auto* window : QApplication::topLevelWidgets()) {
    if (window->isVisible()) visit(QAccessible::queryAccessibleInterface(window), {}, visitor);
  }
}

}  // namespace

Target Target::at(qreal x, qreal y) const {
  auto moved = *this;
  moved.spot = {x, y};
  return moved;
}

Target Target::inside(const QString& id) const {
  auto scoped = *this;
  scoped.scope = id;
  return scoped;
}

QPoint Target::pointIn(const QRect& frame) const {
  // The minus one keeps 1.0 on the frame: at width 101, 0.5 gives column 50 and 1.0 gives column
  // 100, the last.
  return frame.topLeft() +
         QPoint(qRound((frame.width() - 1) * spot.x()), qRound((frame.height() - 1) * spot.y()));
}

Target labelled(const QString& label, int index) {
  Target target(label, index);
  target.isLabel = true;
  return target;
}

std::vector<QAccessibleInterface*> findElements(const Target& target) {
  std::vector<QAccessibleInterface*> found;
  visitWindows([&](QAccessibleInterface* node, const QStringList& around) {
    if (!target.scope.isEmpty() && !around.contains(target.scope)) return;
    if ((target.isLabel ? node->text(QAccessible::Name) : identifierOf(node)) != target.name) return;
    // A button and the text inside it have one label, and are one control.
    const bool repeatsItsParent = target.isLabel && !found.empty() &&
                                  node->role() == QAccessible::StaticText &&
                                  found.back()->rect().contains(node->rect());
    // Parents come first, so a button is already the last match when its text is reached.
    if (!repeatsItsParent) found.push_back(node);
  });
  return found;
}

QStringList identifiersOnScreen(const QString& prefix) {
  QStringList found;
  visitWindows([&](QAccessibleInterface* node, const QStringList&) {
    if (const auto id = identifierOf(node); !id.isEmpty() && id.startsWith(prefix)) found << id;
  });
  return found;
}

QWidget* widgetOf(QAccessibleInterface* node) {
  for (; node; node = node->parent()) {
    if (auto* widget = qobject_cast<QWidget*>(node->object())) return widget;
  }
  return nullptr;
}

}  // namespace qlm_test

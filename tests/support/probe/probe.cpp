// Preloaded into the real program, this says where its controls are and what they read. All input
// comes through the X server; apart from scrolling a control into view, the probe changes nothing
// but this: a click that the driver aimed at a control which has moved away since it looked is held
// back, and reported, so that the driver can aim again instead of pressing whatever came under the
// pointer.
//
// A question is a line of JSON on standard input, and its answer a line on standard output.
//   {"name", "index", "isLabel", "scope", "reveal"}  ->  the element, or {} if there is none
//   the same with "aim": true                        ->  that, and the presses that follow must land on it
//   {"landed": true}                                 ->  {"missed": whether a press was held back}; ends the
//   aim
//   {}                                               ->  {"identifiers": [all on screen]}
//   {"holdMs": n}                                    ->  {"held": n}, once the main thread has been busy
//   that long
#include <unistd.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QSocketNotifier>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <iostream>

#include "app/kit/view/accessible.h"
#include "tests/support/elements/element_tree.h"

namespace qlm_test {
namespace {

QString textOf(QAccessibleInterface* node) {
  if (node->role() == QAccessible::EditableText) return node->text(QAccessible::Value);
  if (const auto name = node->text(QAccessible::Name); !name.isEmpty()) return name;
  QStringList texts;
  for (int index = 0; index < node->childCount(); ++index) texts << textOf(node->child(index));
  texts.removeAll(QString());
  return texts.join(", ");
}

void reveal(QAccessibleInterface* node) {
  if (auto* actions = node->actionInterface()) actions->doAction(qlm::ui::revealAction);
}

QJsonObject describe(QAccessibleInterface* node) {
  // The driver points with the X server, in the screen's own pixels; Qt's are larger by its scale.
  const qreal scale = widgetOf(node)->devicePixelRatioF();
  const QRect rect = QRectF(QPointF(node->rect().topLeft()) * scale, QSizeF(node->rect().size()) * scale).toRect();
  return {{"rect", QJsonArray{rect.x(), rect.y(), rect.width(), rect.height()}},
          {"text", textOf(node)},
          {"value", node->text(QAccessible::Value)},
          {"isEnabled", !node->state().disabled},
          {"isSelected", bool(node->state().selected)},
          {"hasKeyboard", widgetOf(node)->isAncestorOf(QApplication::focusWidget())}};
}

std::optional<QRect> rectOf(const Target& target) {
  const auto found = findElements(target);
  if (target.index >= std::ssize(found)) return std::nullopt;
  return found[target.index]->rect();
}

// Checks each press, as it reaches a window, against where the aimed-at control is now. A press that
// misses it is held back with its release, and the program never sees that click.
class Aim final : public QObject {
 public:
  void aimAt(Target target) {
    target_ = std::move(target);
    hasMissed_ = false;
    isHoldingBack_ = false;
  }

  // Whether a press was held back since the aim was taken; the aim ends.
  bool end() {
    target_.reset();
    isHoldingBack_ = false;
    return std::exchange(hasMissed_, false);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!target_ || !watched->isWindowType()) return false;
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        const auto rect = rectOf(*target_);
        isHoldingBack_ = !rect || !rect->contains(at);
        hasMissed_ = hasMissed_ || isHoldingBack_;
        return isHoldingBack_;
      }
      case QEvent::MouseButtonRelease: return isHoldingBack_;
      default: return false;
    }
  }

 private:
  std::optional<Target> target_;
  bool hasMissed_ = false;
  bool isHoldingBack_ = false;
};

Aim& aim() {
  static auto* const shared = [] {
    auto* made = new Aim;
    made->setParent(qApp);
    qApp->installEventFilter(made);
    return made;
  }();
  return *shared;
}

QJsonObject answer(const QJsonObject& question) {
  // Input that the X server took before the question is handled before the answer.
  QGuiApplication::sync();
  if (question.isEmpty()) return {{"identifiers", QJsonArray::fromStringList(identifiersOnScreen())}};
  if (question["landed"].toBool()) return {{"missed", aim().end()}};
  // Keeps the main thread busy, as a long piece of work would, for at most a minute.
  if (const int held = std::clamp(question["holdMs"].toInt(), 0, 60'000); held > 0) {
    QThread::msleep(held);
    return {{"held", held}};
  }

  Target target(question["name"].toString(), question["index"].toInt());
  target.isLabel = question["isLabel"].toBool();
  target = target.inside(question["scope"].toString());
  const auto found = findElements(target);
  if (target.index >= std::ssize(found)) return {};
  if (question["reveal"].toBool()) reveal(found[target.index]);
  if (question["aim"].toBool()) aim().aimAt(target);
  return describe(found[target.index]);
}

void listen() {
  qunsetenv("LD_PRELOAD");  // The programs that this one starts are not to be probed.
  auto* questions = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, qApp);
  QObject::connect(questions, &QSocketNotifier::activated, questions, [questions] {
    std::string line;
    if (!std::getline(std::cin, line)) return questions->setEnabled(false);
    const QJsonDocument reply(answer(QJsonDocument::fromJson(line.c_str()).object()));
    std::cout << reply.toJson(QJsonDocument::Compact).constData() << std::endl;
  });
}

// The application object is still being built when start-up functions run.
void listenOnceStarted() { QMetaObject::invokeMethod(qApp, listen, Qt::QueuedConnection); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(listenOnceStarted)

}  // namespace qlm_test

// Preloaded into the real program, this says where its controls are and what they read. Apart from
// scrolling one into view it changes nothing: all input comes through the X server.
//
// A question is a line of JSON on standard input, and its answer a line on standard output.
//   {"name", "index", "isLabel", "scope", "reveal"}  ->  the element, or {} if there is none
//   {}                                               ->  {"identifiers": [all on screen]}
#include <unistd.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QWidget>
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
  const QRect rect = node->rect();
  return {{"rect", QJsonArray{rect.x(), rect.y(), rect.width(), rect.height()}},
          {"text", textOf(node)},
          {"value", node->text(QAccessible::Value)},
          {"isEnabled", !node->state().disabled},
          {"isSelected", bool(node->state().selected)},
          {"hasKeyboard", widgetOf(node)->isAncestorOf(QApplication::focusWidget())}};
}

QJsonObject answer(const QJsonObject& question) {
  // Input that the X server took before the question is handled before the answer.
  QGuiApplication::sync();
  if (question.isEmpty()) return {{"identifiers", QJsonArray::fromStringList(identifiersOnScreen())}};

  Target target(question["name"].toString(), question["index"].toInt());
  target.isLabel = question["isLabel"].toBool();
  const auto found = findElements(target.inside(question["scope"].toString()));
  if (target.index >= std::ssize(found)) return {};
  if (question["reveal"].toBool()) reveal(found[target.index]);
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

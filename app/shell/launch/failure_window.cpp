/*
 * Builds, centres and shows a fixed-width window with one sentence, and calls onClose when the
 * window receives a close event.
 */
#include "app/shell/launch/failure_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>

#include "app/kit/controls/text.h"
#include "app/kit/layout/stacks.h"

namespace qlm {

using namespace ui;

std::unique_ptr<QWidget> showFailureWindow(const QString& message, std::function<void()> onClose) {
  constexpr QSize size{640, 200};
  // An empty message stays empty, since left and mid both give an empty string for it.
  const QString capitalised = message.left(1).toUpper() + message.mid(1);
  const auto sentence =
      text(capitalised, tokens::textName, tokens::textTertiary).wrap().lineSpacing(3).centered();
  // Only the height is a minimum, so a long sentence can wrap onto more lines.
  std::unique_ptr<QWidget> window(overlay({.padding = 24}, sentence.id("failure-message"))
                                      .id("failure-window")
                                      .fill(tokens::surfaceModal)
                                      .width(size.width())
                                      .minHeight(size.height()));
  window->setWindowTitle("Quillmere");
  window->setGeometry(aligned(QGuiApplication::primaryScreen()->availableGeometry(), size));
  // The shortcut belongs to the window and closes it, so Ctrl+Q also ends in onClose.
  new QShortcut(Qt::CTRL | Qt::Key_Q, window.get(), window.get(), &QWidget::close);
  onEvent(window.get(), [onClose = std::move(onClose)](QEvent& event) {
    if (event.type() == QEvent::Close) onClose();
    return false;
  });
  window->show();
  window->activateWindow();
  return window;
}

}  // namespace qlm

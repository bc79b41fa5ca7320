/*
 * Lays a widget over the whole of its host, gives it the keyboard and keeps it the host's size
 * until it is dismissed. Dialogs are modal overlays whose content is a card on a darkened ground,
 * and a question is a dialog with one or two buttons. Each layer builds on the one before:
 * confirm() calls presentDialog(), which fills an Overlay and presents it. One close action, made
 * in presentDialog(), serves both Escape and the content's buttons.
 */
#include "app/kit/popups/overlays.h"

#include "app/kit/controls/button.h"

namespace qlm::ui {

Overlay::Overlay(QWidget* host, OverlayOptions options) {
  setParent(host);
  hide();
  setObjectName(options.id);
  role = options.isModal ? QAccessible::Dialog : QAccessible::Pane;
  onCancel = std::move(options.onCancel);
  takesAllKeys = options.isModal;
  // A click on a bare part brings the keyboard to the overlay itself, so Return and Escape go on
  // working. Tab does not stop there.
  setFocusPolicy(Qt::ClickFocus);
  host->installEventFilter(this);
}

void Overlay::present(QWidget* content) {
  replaceContent(content);
  // An overlay already on show just gets the new content. Going further would overwrite
  // `previousFocus_` with a widget of its own.
  if (!isHidden()) return;
  previousFocus_ = window()->focusWidget();
  setFocus();
  setGeometry(parentWidget()->rect());
  raise();
  show();
}

void Overlay::dismiss() {
  if (isHidden()) return;
  // Comes before the overlay is retired, because returnKeyboard() acts only while the focus is
  // still inside.
  returnKeyboard();
  retire(this);
  closed.emit();
}

bool Overlay::eventFilter(QObject*, QEvent* event) {
  // The overlay is a child at the host's origin, so it moves with the host and needs only its size
  // renewed. The event itself goes on to the host.
  if (event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return false;
}

Overlay* presentOverlay(QWidget* host, QWidget* content, OverlayOptions options) {
  auto* made = new Overlay(host, std::move(options));
  made->present(content);
  return made;
}

View modalDialogShell(int width, QWidget* content) {
  constexpr qreal edgeWidth = 1.5;
  const auto card = box(content)
                        .width(width)
                        .margin(12)
                        .radius(tokens::radiusModal)
                        .fill(tokens::surfaceHud)
                        .border(tokens::borderHighlight, edgeWidth)
                        .clipped()
                        .entrance(MotionToken::popIn);
  card->takesPresses = true;
  // No action hangs on the ground, so a click beside the card does not dismiss the dialog.
  const auto backdrop = box().expand().fill(tokens::surfaceScrim).entrance(MotionToken::fade).decorative();
  backdrop->takesPresses = true;
  return overlay(backdrop, card);
}

Overlay* presentDialog(QWidget* near, const QString& id, int width,
                       const std::function<QWidget*(Action)>& content) {
  auto* dialog = new Overlay(near->window(), {.id = id, .isModal = true});
  // Set before the content is built, since the builder is handed this action. Buttons may keep
  // copies longer than the dialog lives; the QPointer makes a late call do nothing.
  dialog->onCancel = [self = QPointer(dialog)] {
    if (self) self->dismiss();
  };
  const Untracked untracked;
  dialog->present(modalDialogShell(width, content(dialog->onCancel)));
  return dialog;
}

Overlay* confirm(QWidget* near, const Question& question, Action confirmed, Action cancelled) {
  // The builder runs once, before presentDialog() returns, so it may capture by reference and move
  // the two actions out.
  return presentDialog(near, question.id, 400, [&](const Action& close) {
    const auto answer = [close](Action then) {
      return [close, then = std::move(then)] {
        // The dialog closes first, so the action finds the keyboard returned and may open another
        // dialog.
        close();
        if (then) then();
      };
    };
    return column({.spacing = 8, .padding = 20},
                  text(question.title, tokens::textPanel, tokens::textPrimary, Weight::semibold).wrap(),
                  text(question.message, tokens::textRowTitle, tokens::textTertiary)
                      .wrap()
                      .lineSpacing(3)
                      .visible(!question.message.isEmpty()),
                  row({.spacing = 8}, spacer(),
                      button(question.cancelTitle, answer(std::move(cancelled)))
                          .id(question.id + "-cancel")
                          .cancelAction()
                          .visible(!question.cancelTitle.isEmpty()),
                      button(question.confirmTitle, answer(std::move(confirmed)))
                          .id(question.id + "-confirm")
                          .defaultAction()
                          .look(question.isDestructive ? looks::destructive : looks::primary)
                          .minWidth(64))
                      .margin({0, 10, 0, 0}));
  });
}

}  // namespace qlm::ui

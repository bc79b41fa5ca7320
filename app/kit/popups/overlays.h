// What is laid over a window's whole content: drawers, modal dialogs and questions. Main thread
// only. None of them blocks; each deletes itself when dismissed, so keep it in a QPointer.
#pragma once

#include "app/kit/popups/key_scope.h"

namespace qlm::ui {

struct OverlayOptions {
  QString id;
  Action onCancel;       // Escape. It is for this action to dismiss the overlay.
  bool isModal = false;  // Keeps the live keys from the key router too.
};

// Covers its host, takes every click and holds the keyboard.
class Overlay : public KeyScope {
 public:
  Overlay(QWidget* host, OverlayOptions options);

  Signal<> closed;

  void present(QWidget* content);
  void dismiss();

 private:
  bool eventFilter(QObject* receiver, QEvent* event) override;
};

// The content fills the host, which is usually a window.
Overlay* presentOverlay(QWidget* host, QWidget* content, OverlayOptions options = {});

// A darkened ground with the content on a centred card of this width.
View modalDialogShell(int width, QWidget* content);

// A modal dialog over the window of `near`; Escape dismisses it. The builder is given the action
// that does the same.
Overlay* presentDialog(QWidget* near, const QString& id, int width,
                       const std::function<QWidget*(Action close)>& content);

struct Question {
  QString id = "confirm-dialog";  // The buttons add "-confirm" and "-cancel".
  QString title;
  QString message;
  QString confirmTitle = "OK";
  QString cancelTitle = "Cancel";  // Empty for a notice with one button.
  bool isDestructive = false;
};

Overlay* confirm(QWidget* near, const Question& question, Action confirmed = {}, Action cancelled = {});

// A rounded card that groups related controls in a drawer.
ViewOf<Stack> drawerCard(const StackContent auto&... children) {
  return column({.spacing = 10, .padding = 12}, children...)
      .radius(tokens::radiusCard)
      .fill(DrawerStyle::card)
      .border(DrawerStyle::divider);
}

}  // namespace qlm::ui

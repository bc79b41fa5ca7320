/*
 * Keeps one host widget above the layer and fills it with the content of whichever surface is
 * showing. Calls to present, dismiss and toggle, and the conditions bound by showWhile, all meet
 * in one optional value that names the open overlay, which is why two can't be open together.
 * Attach has to run first, since presenting uses the host that it makes. Surfaces are looked up by
 * overlay, and their content is built only when they are presented.
 */
#include "app/shell/window/overlay_host.h"

#include <QEvent>

#include "app/kit/popups/overlays.h"

namespace qlm {
namespace {

using namespace ui;

QString identifierOf(ConsoleOverlay overlay) {
  switch (overlay) {
    case ConsoleOverlay::outputs: return "outputs-overlay";
    case ConsoleOverlay::settings: return "settings-overlay";
    case ConsoleOverlay::trashSheet: return "trash-sheet-overlay";
    case ConsoleOverlay::theme: return "theme-overlay";
    case ConsoleOverlay::collectionExport: return "collection-export-overlay";
    case ConsoleOverlay::collectionImport: return "collection-import-overlay";
    case ConsoleOverlay::getStarted: return "onboarding-overlay";
    case ConsoleOverlay::translations: return "translations-overlay";
    case ConsoleOverlay::listenSetup: return "listen-setup-overlay";
    case ConsoleOverlay::updateSheet: return "update-sheet-overlay";
    case ConsoleOverlay::assistant: return "assistant-overlay";
  }
  // The switch has no default, so a new overlay needs its own case: reaching this point is
  // undefined behaviour.
  std::unreachable();
}

}  // namespace

void OverlayHost::attach(QWidget* layer, QWidget* uncoveredColumn) {
  host_ = box();
  host_->setParent(layer);
  host_->hide();
  uncoveredColumn_ = uncoveredColumn;
  // No layout manages the host, so it is placed again whenever either widget moves, resizes, or is
  // shown or hidden.
  for (QWidget* edge : {layer, uncoveredColumn}) {
    onEvent(edge, [this](QEvent& event) {
      const auto type = event.type();
      if (type == QEvent::Resize || type == QEvent::Move || type == QEvent::ShowToParent ||
          type == QEvent::HideToParent) {
        placeHost();
      }
      return false;
    });
  }
}

void OverlayHost::define(ConsoleOverlay overlay, Surface surface) { surfaces_[overlay] = std::move(surface); }

void OverlayHost::showWhile(ConsoleOverlay overlay, Value<bool> isOpen) {
  ui::bind(host_.data(), std::move(isOpen),
           [this, overlay](bool open) { open ? present(overlay) : dismiss(overlay); });
}

void OverlayHost::present(ConsoleOverlay overlay) {
  const Untracked untracked;
  const auto found = surfaces_.find(overlay);
  if (isShowing(overlay) || found == surfaces_.end()) return;
  if (const auto other = shown_()) {
    // The displaced surface hears of it while it still counts as showing. Its callback may close a
    // model whose condition dismisses the overlay at once; the dismissal below then finds nothing
    // to do.
    if (const auto& tell = surfaces_.at(*other).onDisplaced) tell();
    dismiss(*other);
  }

  const Surface& surface = found->second;
  QWidget* content = surface.content();
  shown_ = overlay;
  // Placing comes after the new value is set, because the width depends on whether the overlay now
  // showing covers the column.
  placeHost();
  host_->raise();
  host_->show();
  root_ = presentOverlay(host_, surface.sheetWidth ? modalDialogShell(*surface.sheetWidth, content) : content,
                         {.id = identifierOf(overlay),
                          .onCancel = [this] { cancel(); },
                          .isModal = surface.sheetWidth.has_value()});
}

void OverlayHost::dismiss(ConsoleOverlay overlay) {
  if (!isShowing(overlay)) return;
  root_->dismiss();
  host_->hide();
  shown_ = std::nullopt;
}

void OverlayHost::toggle(ConsoleOverlay overlay) { isShowing(overlay) ? dismiss(overlay) : present(overlay); }

bool OverlayHost::takeEscape() {
  if (!isConsoleCovered()) return false;
  // With the focus inside the uncovered column, Escape belongs to the work there, unless the
  // overlay takes all keys. Otherwise the overlay's own cancel button goes first, and cancel is
  // called only if there was none to press.
  const bool isWorkingBeside = uncoveredColumn_->isAncestorOf(host_->window()->focusWidget());
  if (isWorkingBeside && !root_->takesAllKeys) return false;
  if (!root_->pressCancelButton()) cancel();
  return true;
}

void OverlayHost::cancel() {
  const auto overlay = shown_();
  if (!overlay) return;
  const auto& onCancel = surfaces_.at(*overlay).onCancel;
  // A surface with its own handler must bring about its dismissal itself; nothing here closes it
  // afterwards.
  onCancel ? onCancel() : dismiss(*overlay);
}

void OverlayHost::placeHost() {
  if (!host_ || !uncoveredColumn_) return;
  const QWidget* layer = host_->parentWidget();
  const auto shown = shown_();
  const bool covers = shown && surfaces_.at(*shown).coversColumn;
  // With a layer 1400 wide and the column's left edge at 1000, the host is 1000 wide. It is 1400
  // if the column is hidden or the surface covers it.
  const int right = covers || uncoveredColumn_->isHidden() ? layer->width()
                                                           : uncoveredColumn_->mapTo(layer, QPoint()).x();
  host_->setGeometry(0, 0, right, layer->height());
}

}  // namespace qlm

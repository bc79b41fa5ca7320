/*
 * Builds a top-level window round a page model that it owns, and keeps its title in step with the
 * song. The constructor leaves it hidden until bringToFront. Closing is only reported, through
 * onClosed, and the owner decides when to destroy the controller.
 */
#include "app/song/song_editor_window.h"

#include <QScreen>

#include "app/editor/page/editor_key_view.h"
#include "app/editor/page/page_host.h"
#include "app/song/song_document_presenter.h"

namespace qlm {

using namespace ui;

SongEditorWindowController::SongEditorWindowController(const std::shared_ptr<SongEditorViewModel>& model)
    : page(std::make_shared<SongDocumentPresenter>(model)) {
  constexpr QSize firstSize{980, 720};
  const View content = make<EditorKeyView>(page, editorPageHost(page, ActionsBar::drawn));
  window_.reset(content.fill(tokens::surfacePaneEditor).id("editor").get());
  content.effect([this, &song = *model] { window_->setWindowTitle(song.pageTitle()); });
  onEvent(content, [this](QEvent& event) {
    if (event.type() == QEvent::Close && onClosed) onClosed();
    return false;
  });

  const QRect room = window_->screen()->availableGeometry();
  // A screen with room for 800 by 600 gets a window of just that size, and a larger one gets 980
  // by 720.
  window_->setGeometry(aligned(room, firstSize.boundedTo(room.size())));
  window_->setFocus();
}

void SongEditorWindowController::bringToFront() const {
  // Clears the minimized flag alone, so a maximized window comes back maximized.
  window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
  window_->show();
  window_->raise();
  window_->activateWindow();
}

}  // namespace qlm

#include "app/editor/page/editor_key_view.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "app/editor/page/editor_page_model.h"
#include "app/kit/view/claimed_keys.h"
#include "models/editor/editor_key_commands.h"

namespace qlm {

using namespace ui;

EditorKeyView::EditorKeyView(EditorPageModel& page, QWidget* content) : page_(page) {
  add(content);
  QCoreApplication::instance()->installEventFilter(this);
}

// Qt offers a key as an override before any menu shortcut sees it, so that is where it is acted on.
// The press that follows is then kept from the focused control.
bool EditorKeyView::eventFilter(QObject* receiver, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
  const auto* widget = qobject_cast<QWidget*>(receiver);
  if (!widget || widget->window() != window()) return false;

  const auto& key = static_cast<const QKeyEvent&>(*event);
  if (event->type() == QEvent::KeyPress) return std::exchange(tookKey_, false) || takeKey(key);
  tookKey_ = takeKey(key);
  if (tookKey_) event->accept();
  return tookKey_;
}

bool EditorKeyView::takeKey(const QKeyEvent& key) {
  if (isCovered || !isVisible() || !isEnabled() || isKeyClaimed(key)) return false;
  const auto command = EditorKeys::command(key.keyCombination());
  const bool isUndo = command == SongEditorKeyCommand::undo;
  if (!page_.subject()) return isUndo && onUndoWithNothingOpen && onUndoWithNothingOpen();

  if (isUndo) {
    page_.perform(EditorPageMenuAction::undo);
  } else if (command == SongEditorKeyCommand::redo) {
    page_.perform(EditorPageMenuAction::redo);
  } else if (command == SongEditorKeyCommand::moveToTrash && page_.managesDocument() && !textHasKeyboard()) {
    page_.perform(EditorPageMenuAction::moveToTrash);
  } else {
    return false;
  }
  return true;
}

}  // namespace qlm

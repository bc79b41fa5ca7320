/*
 * Matches a key press against fixed shortcuts by its key and its whole set of held modifiers, so
 * Ctrl+Z and Ctrl+Shift+Z stay apart.
 */
#include "models/editor/editor_key_commands.h"

namespace qlm::EditorKeys {
namespace {

constexpr Qt::KeyboardModifiers shiftCommand = Qt::ShiftModifier | Qt::ControlModifier;

// Qt on macOS reports the arrow keys with the keypad modifier set. It is masked out before the
// exact comparison, or the Up and Down shortcuts would never match there.
bool is(QKeyCombination keys, Qt::Key key, Qt::KeyboardModifiers held) {
  return keys.key() == key && (keys.keyboardModifiers() & ~Qt::KeypadModifier) == held;
}

std::optional<int> verticalStep(QKeyCombination keys, Qt::KeyboardModifiers held) {
  if (is(keys, Qt::Key_Up, held)) return -1;
  if (is(keys, Qt::Key_Down, held)) return +1;
  return std::nullopt;
}

}  // namespace

std::optional<SongEditorKeyCommand> command(QKeyCombination keys) {
  if (is(keys, Qt::Key_Z, Qt::ControlModifier)) return SongEditorKeyCommand::undo;
  if (is(keys, Qt::Key_Z, shiftCommand)) return SongEditorKeyCommand::redo;
  if (is(keys, Qt::Key_Backspace, Qt::ControlModifier)) return SongEditorKeyCommand::moveToTrash;
  return std::nullopt;
}

std::optional<int> lineMove(QKeyCombination keys) { return verticalStep(keys, Qt::AltModifier); }

std::optional<int> slideMove(QKeyCombination keys) { return verticalStep(keys, shiftCommand); }

}  // namespace qlm::EditorKeys

/*
 * Translates between Qt's keys and modifiers and the key map's own chords by way of two constant
 * tables. An event enters at `chordOf`, which takes the first key row that matches it and folds
 * the held modifiers into one set. The other direction starts from a key: `rowOf` finds its row,
 * which supplies the identifier, the Qt key or the caption. Nothing here changes after it is
 * built, so calls do not depend on one another.
 */
#include "platform/key_chord.h"

#include <linux/input-event-codes.h>

#include <QKeyEvent>
#include <algorithm>
#include <array>

#include "platform/wording.h"

namespace qlm {
namespace {

using enum QlmKey;

// One key in each of its spellings. `qtKey` serves both ways: it is what `keyCombination` hands to
// Qt, and what an event is compared with when its position does not decide.
struct KeyRow {
  QlmKey key;
  const char* identifier;
  Qt::Key qtKey;
  quint32 position;  // The kernel's key code, for the keys whose meaning a layout moves.
  const char* caption;
};

// Marks a row that is matched by its Qt key alone. The kernel gives code 0 to no real key, so the
// mark cannot be mistaken for a position.
constexpr quint32 anywhere = 0;

// Every `QlmKey` needs a row here, because `rowOf` dereferences its search result without a check.
// A new enumerator and its row have to be added together.
constexpr auto keys = std::to_array<KeyRow>({
    {arrowLeft, "ArrowLeft", Qt::Key_Left, anywhere, "←"},
    {arrowRight, "ArrowRight", Qt::Key_Right, anywhere, "→"},
    {arrowUp, "ArrowUp", Qt::Key_Up, anywhere, "↑"},
    {arrowDown, "ArrowDown", Qt::Key_Down, anywhere, "↓"},
    {pageUp, "PageUp", Qt::Key_PageUp, anywhere, "PageUp"},
    {pageDown, "PageDown", Qt::Key_PageDown, anywhere, "PageDown"},
    {home, "Home", Qt::Key_Home, anywhere, "Home"},
    {end, "End", Qt::Key_End, anywhere, "End"},
    {space, "Space", Qt::Key_Space, anywhere, "Space"},
    {enter, "Enter", Qt::Key_Return, anywhere, "Enter"},
    {escape, "Escape", Qt::Key_Escape, anywhere, "Escape"},
    {tab, "Tab", Qt::Key_Tab, anywhere, "Tab"},
    {backspace, "Backspace", Qt::Key_Backspace, anywhere, "Backspace"},
    {forwardDelete, "Delete", Qt::Key_Delete, anywhere, "Delete"},
    {f1, "F1", Qt::Key_F1, anywhere, "F1"},
    {f2, "F2", Qt::Key_F2, anywhere, "F2"},
    {f3, "F3", Qt::Key_F3, anywhere, "F3"},
    {f4, "F4", Qt::Key_F4, anywhere, "F4"},
    {f5, "F5", Qt::Key_F5, anywhere, "F5"},
    {f6, "F6", Qt::Key_F6, anywhere, "F6"},
    {f7, "F7", Qt::Key_F7, anywhere, "F7"},
    {f8, "F8", Qt::Key_F8, anywhere, "F8"},
    {f9, "F9", Qt::Key_F9, anywhere, "F9"},
    {f10, "F10", Qt::Key_F10, anywhere, "F10"},
    {f11, "F11", Qt::Key_F11, anywhere, "F11"},
    {f12, "F12", Qt::Key_F12, anywhere, "F12"},
    {digit0, "Digit0", Qt::Key_0, KEY_0, "0"},
    {digit1, "Digit1", Qt::Key_1, KEY_1, "1"},
    {digit2, "Digit2", Qt::Key_2, KEY_2, "2"},
    {digit3, "Digit3", Qt::Key_3, KEY_3, "3"},
    {digit4, "Digit4", Qt::Key_4, KEY_4, "4"},
    {digit5, "Digit5", Qt::Key_5, KEY_5, "5"},
    {digit6, "Digit6", Qt::Key_6, KEY_6, "6"},
    {digit7, "Digit7", Qt::Key_7, KEY_7, "7"},
    {digit8, "Digit8", Qt::Key_8, KEY_8, "8"},
    {digit9, "Digit9", Qt::Key_9, KEY_9, "9"},
    {keyA, "KeyA", Qt::Key_A, KEY_A, "A"},
    {keyB, "KeyB", Qt::Key_B, KEY_B, "B"},
    {keyC, "KeyC", Qt::Key_C, KEY_C, "C"},
    {keyD, "KeyD", Qt::Key_D, KEY_D, "D"},
    {keyE, "KeyE", Qt::Key_E, KEY_E, "E"},
    {keyF, "KeyF", Qt::Key_F, KEY_F, "F"},
    {keyG, "KeyG", Qt::Key_G, KEY_G, "G"},
    {keyH, "KeyH", Qt::Key_H, KEY_H, "H"},
    {keyI, "KeyI", Qt::Key_I, KEY_I, "I"},
    {keyJ, "KeyJ", Qt::Key_J, KEY_J, "J"},
    {keyK, "KeyK", Qt::Key_K, KEY_K, "K"},
    {keyL, "KeyL", Qt::Key_L, KEY_L, "L"},
    {keyM, "KeyM", Qt::Key_M, KEY_M, "M"},
    {keyN, "KeyN", Qt::Key_N, KEY_N, "N"},
    {keyO, "KeyO", Qt::Key_O, KEY_O, "O"},
    {keyP, "KeyP", Qt::Key_P, KEY_P, "P"},
    {keyQ, "KeyQ", Qt::Key_Q, KEY_Q, "Q"},
    {keyR, "KeyR", Qt::Key_R, KEY_R, "R"},
    {keyS, "KeyS", Qt::Key_S, KEY_S, "S"},
    {keyT, "KeyT", Qt::Key_T, KEY_T, "T"},
    {keyU, "KeyU", Qt::Key_U, KEY_U, "U"},
    {keyV, "KeyV", Qt::Key_V, KEY_V, "V"},
    {keyW, "KeyW", Qt::Key_W, KEY_W, "W"},
    {keyX, "KeyX", Qt::Key_X, KEY_X, "X"},
    {keyY, "KeyY", Qt::Key_Y, KEY_Y, "Y"},
    {keyZ, "KeyZ", Qt::Key_Z, KEY_Z, "Z"},
    {slash, "Slash", Qt::Key_Slash, KEY_SLASH, "/"},
    {bracketLeft, "BracketLeft", Qt::Key_BracketLeft, KEY_LEFTBRACE, "["},
    {bracketRight, "BracketRight", Qt::Key_BracketRight, KEY_RIGHTBRACE, "]"},
});

struct ModifierRow {
  QlmKeyModifiers modifier;
  Qt::KeyboardModifier qtModifier;
  const char* symbol;
};

// The row order is the order of the symbols in a caption: control, alt, shift, meta. The Qt column
// crosses over on purpose, with Qt's ControlModifier standing for `meta` and its MetaModifier for
// `control`; both directions read this table, so they stay inverse.
constexpr auto modifierKeys = std::to_array<ModifierRow>({
    {QlmKeyModifiers::control, Qt::MetaModifier, "⌃"},
    {QlmKeyModifiers::alt, Qt::AltModifier, "⌥"},
    {QlmKeyModifiers::shift, Qt::ShiftModifier, "⇧"},
    {QlmKeyModifiers::meta, Qt::ControlModifier, "⌘"},
});

const KeyRow& rowOf(QlmKey key) { return *std::ranges::find(keys, key, &KeyRow::key); }

bool matches(const KeyRow& row, const QKeyEvent& event) {
  // X11 and Wayland both report the kernel's code plus eight. A synthetic event has no code.
  constexpr quint32 scanCodeOffset = 8;
  // With a usable code the position decides alone, and the Qt key is not consulted. On a French
  // layout the key that types A sends 24; 24 - 8 is 16, which is KEY_Q, so it matches `keyQ` and
  // not `keyA`. Asking for more than eight also keeps the unsigned subtraction from wrapping.
  if (row.position != anywhere && event.nativeScanCode() > scanCodeOffset) {
    return row.position == event.nativeScanCode() - scanCodeOffset;
  }
  // Qt reports Shift+Tab as a key of its own, Key_Backtab. It is folded into Tab here, and the
  // shift still reaches the chord through the event's modifiers.
  return row.qtKey == (event.key() == Qt::Key_Backtab ? Qt::Key_Tab : event.key());
}

}  // namespace

QString keyIdentifier(QlmKey key) { return rowOf(key).identifier; }

std::optional<QlmKeyChord> chordOf(const QKeyEvent& event) {
  // With Num Lock off the keypad sends Qt::Key_Left, Qt::Key_Home and the like, which would
  // otherwise match the rows without a position.
  if (event.modifiers().testFlag(Qt::KeypadModifier)) return std::nullopt;
  const auto row = std::ranges::find_if(keys, [&](const KeyRow& row) { return matches(row, event); });
  if (row == keys.end()) return std::nullopt;
  return QlmKeyChord{row->key, modifiersOf(event.modifiers())};
}

// A held modifier without a row, such as Qt's GroupSwitchModifier, is left out of the result and
// does not stop the chord from matching.
QlmKeyModifiers modifiersOf(Qt::KeyboardModifiers held) {
  auto modifiers = QlmKeyModifiers::none;
  for (const auto& row : modifierKeys) {
    if (held.testFlag(row.qtModifier)) modifiers = modifiers | row.modifier;
  }
  return modifiers;
}

// Undoes `chordOf`: `meta` and `shift` with `keyO` give Qt's Ctrl+Shift+O. Shift with `tab` gives
// Key_Tab and not Key_Backtab, which `matches` accepts just as well.
QKeyCombination keyCombination(QlmKeyChord chord) {
  Qt::KeyboardModifiers held;
  for (const auto& row : modifierKeys) held.setFlag(row.qtModifier, chord.has(row.modifier));
  return QKeyCombination(held, rowOf(chord.key).qtKey);
}

QString chordCaption(QlmKey key) { return rowOf(key).caption; }

// Collects the symbols in table order whatever way the set was put together, so `meta | shift`
// with `keyO` is "⇧⌘O" before `worded` gets it. The overload for a bare key skips `worded`.
QString chordCaption(QlmKeyChord chord) {
  QString symbols;
  for (const auto& row : modifierKeys) {
    if (chord.has(row.modifier)) symbols += row.symbol;
  }
  return worded(symbols + chordCaption(chord.key));
}

}  // namespace qlm

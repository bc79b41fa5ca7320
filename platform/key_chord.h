// Keys as the key map names them, and the two conversions that every surface shares: key event to
// chord and chord to caption. Any thread.
#pragma once

#include <QKeyCombination>
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

class QKeyEvent;

namespace qlm {

// clang-format off
enum class QlmKey : std::uint8_t {
  arrowLeft, arrowRight, arrowUp, arrowDown, pageUp, pageDown, home, end,
  space, enter, escape, tab, backspace, forwardDelete,
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  digit0, digit1, digit2, digit3, digit4, digit5, digit6, digit7, digit8, digit9,
  keyA, keyB, keyC, keyD, keyE, keyF, keyG, keyH, keyI, keyJ, keyK, keyL, keyM,
  keyN, keyO, keyP, keyQ, keyR, keyS, keyT, keyU, keyV, keyW, keyX, keyY, keyZ,
  slash, bracketLeft, bracketRight,
};
// clang-format on

// A set of modifiers. `meta` is the command modifier, which is the Ctrl key here; `control` is
// the Super key.
enum class QlmKeyModifiers : std::uint8_t { none = 0, shift = 1, control = 2, alt = 4, meta = 8 };

using ::operator|;  // Ours would hide Qt's, which makes key combinations.

constexpr QlmKeyModifiers operator|(QlmKeyModifiers left, QlmKeyModifiers right) {
  return QlmKeyModifiers(static_cast<std::uint8_t>(left) | static_cast<std::uint8_t>(right));
}

struct QlmKeyChord {
  QlmKey key;
  QlmKeyModifiers modifiers = QlmKeyModifiers::none;

  // Whether any of the given modifiers is held.
  [[nodiscard]] constexpr bool has(QlmKeyModifiers any) const {
    return (static_cast<std::uint8_t>(modifiers) & static_cast<std::uint8_t>(any)) != 0;
  }

  auto operator<=>(const QlmKeyChord&) const = default;
};

// The stable name of a key: "ArrowLeft", "Digit1", "KeyB".
[[nodiscard]] QString keyIdentifier(QlmKey key);

// Letters, digits and punctuation are matched by their position on the keyboard, whatever the
// layout types there. Keypad keys and keys outside `QlmKey` give nothing.
[[nodiscard]] std::optional<QlmKeyChord> chordOf(const QKeyEvent& event);
[[nodiscard]] QlmKeyModifiers modifiersOf(Qt::KeyboardModifiers held);

// The chord as Qt names it, for menu shortcuts and synthetic key events.
[[nodiscard]] QKeyCombination keyCombination(QlmKeyChord chord);

// "→", "Space", "Ctrl+Shift+O".
[[nodiscard]] QString chordCaption(QlmKey key);
[[nodiscard]] QString chordCaption(QlmKeyChord chord);

}  // namespace qlm

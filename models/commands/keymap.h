// The one table of keyboard commands: where each applies, what it is called and which keys run it.
// Constant data; any thread.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/key_chord.h"

namespace qlm {

// clang-format off
enum class QlmCommand : std::uint8_t {
  next, previous, nextItem, previousItem,
  goToSlide1, goToSlide2, goToSlide3, goToSlide4, goToSlide5, goToSlide6, goToSlide7, goToSlide8, goToSlide9,
  blank, logo, freeze, clearAll, clearLayerSlide, clearLayerBackground, clearLayerProp, announcementStop,
  searchFocus, commandBarFocus, outputsDrawer, previewRole, switchPlaylist, newPlaylist, addToPlaylist, details,
  allKeys,
  bold, italic, underline, strikethrough, clearFormatting, formatBarFocus,
  bringForward, sendBackward, bringToFront, sendToBack,
};
// clang-format on

enum class QlmKeyContext : std::uint8_t {
  live,    // Operating the service on air.
  global,  // Anywhere in the console window.
  words,   // The words box of the show editor.
  stage,   // The stage canvas of the show editor.
};

struct QlmKeyBinding {
  QlmCommand command{};
  // The stable name: "ClearLayerProp".
  QString identifier;
  QlmKeyContext context{};
  // Never empty; the first is the one that buttons show.
  std::vector<QlmKeyChord> chords;
  QString label;
  QString help;
  // The slide's index, for the commands that go to a slide.
  std::optional<int> argument;
};

namespace QlmKeymap {

// One binding for each command, in the order of `QlmCommand`.
[[nodiscard]] std::span<const QlmKeyBinding> all();
[[nodiscard]] const QlmKeyBinding& binding(QlmCommand command);
// Exactly that chord in exactly that context, or null.
[[nodiscard]] const QlmKeyBinding* binding(QlmKeyChord chord, QlmKeyContext context);

// The command's first chord as a button shows it: "B", "Ctrl+K".
[[nodiscard]] QString caption(QlmCommand command);
// All of its chords: "→, Space, PageDown".
[[nodiscard]] QString captions(QlmCommand command);

}  // namespace QlmKeymap

}  // namespace qlm

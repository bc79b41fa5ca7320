// What the command palette says about a row before it is chosen: the keys that act on it, and a preview
// of what they would do. Pure.
#pragma once

#include "models/commands/palette_rows.h"

namespace qlm::Palette {

struct Verb {
  QString key;
  QString label;
  // Doing it changes what the audience sees.
  bool isLive = false;

  bool operator==(const Verb&) const = default;
};

// A part that is empty is left out.
struct Preview {
  QString title;
  QString detail;
  // A command's chord.
  QString key;
  // Words to draw as a slide.
  QString slide;
  // Where a command acts.
  QString place;

  bool operator==(const Preview&) const = default;
};

// `isOn` tells that the row's toggle is on; `offersSpace` that Space would flip its switch.
[[nodiscard]] std::vector<Verb> verbsOf(const Row& row, bool isOn, bool offersSpace);
[[nodiscard]] Preview previewOf(const Row& row, bool isOn);
// "Black · on"
[[nodiscard]] QString titleOf(const Row& row, bool isOn);
// The row's action as the modifier changes it.
[[nodiscard]] Action actionOf(const Row& row, Modifier modifier);

}  // namespace qlm::Palette

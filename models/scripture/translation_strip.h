// Which translation chips fit in the strip, and which fold into its menu. Pure; any thread.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "models/scripture/translation_shelf.h"

namespace qlm {

namespace TranslationStripText {

inline const QString more = "More ▾";
inline const QString moreName = "More translations";
inline const QString overflow = "⋯";
inline const QString manage = "Manage translations…";

}  // namespace TranslationStripText

struct TranslationStripFold {
  struct Widths {
    int chip = 0;
    // Of the chip that opens the menu.
    int more = 0;
    // What the strip needs beside the chips when nothing folds, such as its "⋯".
    int idle = 0;
    int available = 0;
  };

  // Positions on the shelf, in ascending order.
  std::vector<int> shown;
  std::vector<int> folded;

  // The selected chip is always shown, if need be in place of the last that fits.
  [[nodiscard]] static TranslationStripFold fold(int count, std::optional<int> selected, Widths widths);
  // The code that stands so many places from the current one; the ends do not wrap.
  [[nodiscard]] static std::optional<QString> step(const TranslationShelf& shelf, const QString& current,
                                                   int by);

  [[nodiscard]] bool isFolded() const { return !folded.empty(); }
  bool operator==(const TranslationStripFold&) const = default;
};

}  // namespace qlm

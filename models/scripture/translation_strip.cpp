/*
 * Decides which chips of the translation strip are shown and which fold away, and finds the
 * neighbour of the current translation. Both work on positions in the shelf's order.
 */
#include "models/scripture/translation_strip.h"

#include <algorithm>

namespace qlm {

TranslationStripFold TranslationStripFold::fold(int count, std::optional<int> selected, Widths widths) {
  // A strip that has not been laid out yet has no width, and folds nothing.
  const bool allFit = widths.available <= 0 || widths.chip <= 0 || count * widths.chip + widths.idle <= widths.available;
  // Room for the "more" chip is set aside first: with 280 available, 60 for it and 40 a chip, 220
  // / 40 gives 5. At least one chip remains, however narrow the strip.
  const int fitting = allFit ? count : std::max(1, (widths.available - widths.more) / widths.chip);
  // A selection beyond the fitting chips takes the last place. It must be below `count`, or that
  // place stays empty.
  const int lastShown = std::max(fitting - 1, selected.value_or(0));

  TranslationStripFold fold;
  for (int position = 0; position < count; ++position) {
    (position < fitting - 1 || position == lastShown ? fold.shown : fold.folded).push_back(position);
  }
  return fold;
}

std::optional<QString> TranslationStripFold::step(const TranslationShelf& shelf, const QString& current,
                                                  int by) {
  const auto* from = shelf.find(current);
  if (!from || by == 0) return std::nullopt;
  // `from` points into the shelf's own vector, so the subtraction gives its index. Steps past
  // either end give nothing and do not wrap.
  const auto target = from - shelf.translations.data() + by;
  if (target < 0 || target >= std::ssize(shelf.translations)) return std::nullopt;
  return shelf.translations[target].code;
}

}  // namespace qlm

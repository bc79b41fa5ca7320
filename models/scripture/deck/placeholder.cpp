/*
 * Builds the wording shown where verses would stand, with a reference or translation code set into
 * the title. The deck model picks among these: noPassages and chapterDidNotOpen follow from its
 * open reading, while notAReference and noSearchIndex answer typed text. They compare by value and
 * hold no link to the deck.
 */
#include "models/scripture/deck/placeholder.h"

#include "platform/strings.h"

namespace qlm {

ScriptureEmptyState ScriptureEmptyState::noPassages() {
  return {"Nothing to read yet.",
          "Type a passage — John 3:16, Psalm 23, Matt 2 — to open any chapter in the library."};
}

ScriptureEmptyState ScriptureEmptyState::notAReference() {
  return {"Not a passage yet.", "A book and a chapter opens it — John 3, Psalm 23:1-6, Matt 2."};
}

ScriptureEmptyState ScriptureEmptyState::chapterDidNotOpen(const QString& reference) {
  return {qformat("The chapter behind “{}” did not open.", reference),
          "There is nothing to read here. Type a passage, or pick a playlist item, to open its chapter."};
}

ScriptureEmptyState ScriptureEmptyState::noSearchIndex(const QString& translation) {
  return {qformat("“{}” has no search index.", translation),
          "Word search is unavailable here, and references in this translation still open."};
}

}  // namespace qlm

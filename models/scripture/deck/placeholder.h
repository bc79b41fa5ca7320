// What the scripture deck says in place of verses. Plain values; any thread.
#pragma once

#include <QString>
#include <variant>

#include "models/scripture/translation_shelf.h"

namespace qlm {

struct ScriptureEmptyState {
  QString title;
  QString text;

  [[nodiscard]] static ScriptureEmptyState noPassages();
  [[nodiscard]] static ScriptureEmptyState notAReference();
  [[nodiscard]] static ScriptureEmptyState chapterDidNotOpen(const QString& reference);
  [[nodiscard]] static ScriptureEmptyState noSearchIndex(const QString& translation);

  bool operator==(const ScriptureEmptyState&) const = default;
};

// Empty while the rows speak for themselves.
using ScriptureDeckPlaceholder = std::variant<std::monostate, ScriptureEmptyState, ScriptureBookMissing>;

}  // namespace qlm

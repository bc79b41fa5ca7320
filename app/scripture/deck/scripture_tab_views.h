// What the scripture deck shows in place of its verses, and its buttons. Main thread only.
#pragma once

#include <functional>

#include "app/kit/controls/button.h"
#include "models/scripture/scripture_rest.h"

namespace qlm {

using TranslationPick = std::function<void(const QString& code)>;

inline constexpr int scriptureButtonHeight = 28;

// Filled while it is primary, and otherwise outlined.
ui::Button scriptureHeaderButton(ui::Value<QString> title, ui::Value<bool> isPrimary, ui::Action press);

struct ScriptureRestSource {
  using Rows = std::vector<ScriptureRest::Row>;

  std::function<Rows(const QDateTime& now)> recent;
  std::function<Rows()> playlist;
  std::function<QString()> playlistName;
  // The first words of the reading that a query names.
  std::function<QString(const QString& query)> words;
  std::function<void(const ScriptureRest::Row&)> pick;
  std::function<void(const ScriptureRest::Row&)> add;
};

// The readings that lately went live, and those of the open playlist.
ui::View scriptureRestView(const ScriptureRestSource& source);

ui::View scriptureBookMissingView(const ScriptureBookMissing& missing, const TranslationPick& pick);

}  // namespace qlm

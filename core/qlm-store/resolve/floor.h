// The bottom of every theme cascade, as this installation's settings make it. One is built for
// each resolution and used on that resolution's thread.
#pragma once

#include <map>
#include <memory>

#include "core/qlm-domain/playlist/resolved.h"
#include "core/qlm-domain/theme/theme.h"
#include "core/qlm-store/library/library.h"
#include "core/qlm-store/settings/settings.h"

namespace qlm_store {

// Null where a level of the cascade has no theme.
using SharedTheme = std::shared_ptr<const qlm_domain::Theme>;

struct Floor {
  // The built-in presentation theme, with the installation's output transitions.
  qlm_domain::Theme theme;
  ItemTypeThemes defaults;
  // The defaults read so far, so that a playlist of many songs reads theirs once.
  mutable std::map<qlm_domain::ThemeId, SharedTheme> cache;

  // Settings that do not decode give the built-in floor, and one line in the library's log.
  [[nodiscard]] static Floor read(const Library& library, Db& db);

  [[nodiscard]] qlm_domain::ThemeId default_for(qlm_domain::ItemKind kind) const;
};

}  // namespace qlm_store

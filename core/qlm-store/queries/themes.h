// Which documents use which theme. Used on the connection's thread.
#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "core/qlm-domain/id.h"
#include "core/qlm-proto/messages.h"
#include "core/qlm-store/library/library.h"
#include "core/qlm-store/open/unsaved.h"

namespace qlm_store::themes {

using ThemeHolder = std::variant<qlm_domain::PlaylistId, qlm_domain::SongId, qlm_domain::ShowId>;

struct ThemeUse {
  ThemeHolder holder;
  std::string name;

  bool operator==(const ThemeUse&) const = default;
};

struct UnreadableHolder {
  ThemeHolder holder;
  StoreError error;
};

struct DocumentThemeUses {
  // Documents whose themes are not known, so that a theme with no uses may still be in use.
  std::vector<UnreadableHolder> unreadable;
  // Playlists, then songs, then shows, each once under a theme.
  std::map<qlm_domain::ThemeId, std::vector<ThemeUse>> uses;
};

// Reads every playlist, song and show, taking an unsaved copy in place of its file: too slow for a
// picker. Throws StoreError when they cannot be listed.
[[nodiscard]] DocumentThemeUses document_theme_uses(const Library& library, Db& db, const Unsaved& unsaved);

// The payload with an earlier release's untouched stage list replaced by today's; otherwise unchanged.
[[nodiscard]] pb::Theme upgraded_payload(pb::Theme payload);

}  // namespace qlm_store::themes

// A census of what uses each theme. Taking one reads every playlist, song and show, under the index
// lock; afterwards it is a plain value.
#pragma once

#include <array>
#include <map>
#include <span>
#include <string_view>
#include <vector>

#include "core/qlm-ffi/errors.h"
#include "core/qlm-proto/messages.h"
#include "core/qlm-store/error.h"
#include "core/qlm-store/library/library.h"
#include "core/qlm-store/open/unsaved.h"
#include "core/qlm-store/settings/settings.h"

namespace qlm_ffi {

using ThemeUser = pb::ListThemesResponse::ThemeUser;

// A kind of item that can have a default theme, and where the settings keep that.
struct ItemTypeSlot {
  pb::ItemKind kind;
  std::string_view label;
  qlm_domain::ThemeId qlm_store::ItemTypeThemes::* theme;
};

inline constexpr std::array item_type_slots{
    ItemTypeSlot{pb::ITEM_KIND_SONG, "Songs", &qlm_store::ItemTypeThemes::song},
    ItemTypeSlot{pb::ITEM_KIND_SCRIPTURE, "Scripture", &qlm_store::ItemTypeThemes::scripture},
    ItemTypeSlot{pb::ITEM_KIND_SHOW, "Slides", &qlm_store::ItemTypeThemes::show},
    ItemTypeSlot{pb::ITEM_KIND_MEDIA, "Media", &qlm_store::ItemTypeThemes::media},
};

class ThemeUsers {
 public:
  ThemeUsers(const qlm_store::Library& library, qlm_store::Db& db, const qlm_store::Unsaved& unsaved,
             std::span<const qlm_domain::Output> outputs);

  // Playlists, songs, shows, outputs and then item kinds.
  [[nodiscard]] std::span<const ThemeUser> of(qlm_domain::ThemeId theme) const;
  // Whatever would not read might use any theme.
  [[nodiscard]] const std::vector<qlm_store::StoreError>& unreadable() const { return unreadable_; }

 private:
  void add(qlm_domain::ThemeId theme, ThemeUser::UserKind kind, std::uint64_t id, std::string_view name);

  std::map<qlm_domain::ThemeId, std::vector<ThemeUser>> users_;
  std::vector<qlm_store::StoreError> unreadable_;
};

// Speaks only of the first user's kind. There must be a user.
[[nodiscard]] CommandError in_use_refusal(qlm_domain::ThemeId theme, std::span<const ThemeUser> users);

}  // namespace qlm_ffi

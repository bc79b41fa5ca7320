/*
 * Builds a map from each theme to whatever uses it, so that a listing can show the users and a
 * deletion can be refused. The constructor gathers them from documents, outputs and the item-type
 * defaults; anything that cannot be read is noted rather than ending the census. Lookups then read
 * only the map. The order of gathering matters, because the refusal speaks of the first user's
 * kind and stops where the kind changes.
 */
#include "core/qlm-ffi/dispatch/library/themes/theme_users.h"

#include <fmt/ranges.h>

#include "core/qlm-base/overloaded.h"
#include "core/qlm-store/queries/themes.h"
#include "core/qlm-store/settings/settings_store.h"

namespace qlm_ffi {
namespace {

using namespace qlm_domain;
using namespace qlm_store;

// Each alternative of the holder needs its own case, so a new kind of holder will not compile
// until it is given one here.
std::pair<ThemeUser::UserKind, std::uint64_t> kind_and_id(const themes::ThemeHolder& holder) {
  return qlm_base::match(
      holder, [](PlaylistId id) { return std::pair(ThemeUser::USER_KIND_PLAYLIST, id.value); },
      [](SongId id) { return std::pair(ThemeUser::USER_KIND_SONG, id.value); },
      [](ShowId id) { return std::pair(ThemeUser::USER_KIND_SHOW, id.value); });
}

std::string how_it_is_used(ThemeUser::UserKind kind, std::span<const std::uint64_t> ids,
                           std::span<const std::string> names) {
  const auto counted = [&](std::string_view role, std::string_view noun) {
    // Two songs with ids 4 and 9 read "in use by 2 song(s), by id: 4, 9".
    return fmt::format("{} {} {}, by id: {}", role, ids.size(), noun, fmt::join(ids, ", "));
  };
  switch (kind) {
    case ThemeUser::USER_KIND_PLAYLIST: return counted("in use by", "playlist(s)");
    case ThemeUser::USER_KIND_SONG: return counted("in use by", "song(s)");
    case ThemeUser::USER_KIND_SHOW: return counted("in use by", "show(s)");
    case ThemeUser::USER_KIND_OUTPUT: return counted("the stage theme of", "output(s)");
    // For item types the id is only the number of the kind, so the labels are listed instead, as
    // in "the default for Songs, Media".
    default: return fmt::format("the default for {}", fmt::join(names, ", "));
  }
}

}  // namespace

ThemeUsers::ThemeUsers(const Library& library, Db& db, const Unsaved& unsaved,
                       std::span<const Output> outputs) {
  const themes::DocumentThemeUses documents = themes::document_theme_uses(library, db, unsaved);
  for (const auto& holder : documents.unreadable) unreadable_.push_back(holder.error);
  for (const auto& [theme, uses] : documents.uses) {
    for (const themes::ThemeUse& use : uses) {
      const auto [kind, id] = kind_and_id(use.holder);
      add(theme, kind, id, use.name);
    }
  }

  for (const Output& output : outputs) {
    add(output.routing.stage_theme, ThemeUser::USER_KIND_OUTPUT, output.id.value, output.name);
  }

  const SettingsReading stored = SettingsStore(db).read();
  if (stored.unreadable) {
    unreadable_.push_back(StoreError::corrupt(fmt::format(
        "the settings row will not read, so its item-type defaults are unknown: {}", *stored.unreadable)));
  }
  for (const ItemTypeSlot& slot : item_type_slots) {
    // The slot's member pointer picks its field from the settings. The item kind stands in as the
    // user's id.
    add(stored.settings.item_type_themes.*slot.theme, ThemeUser::USER_KIND_ITEM_TYPE, slot.kind, slot.label);
  }
}

// The span points into the map, so it must not outlive this object. A theme without users gives an
// empty span.
std::span<const ThemeUser> ThemeUsers::of(ThemeId theme) const {
  const auto found = users_.find(theme);
  return found == users_.end() ? std::span<const ThemeUser>() : found->second;
}

void ThemeUsers::add(ThemeId theme, ThemeUser::UserKind kind, std::uint64_t id, std::string_view name) {
  // A zero id means that no theme was chosen, so there is nothing to count.
  if (!theme) return;
  ThemeUser& user = users_[theme].emplace_back();
  user.set_kind(kind);
  user.set_id(id);
  user.set_name(std::string(name));
}

CommandError in_use_refusal(ThemeId theme, std::span<const ThemeUser> users) {
  const ThemeUser::UserKind kind = users.front().kind();
  std::vector<std::uint64_t> ids;
  std::vector<std::string> names;
  for (const ThemeUser& user : users) {
    // Relies on users of one kind standing together; those of later kinds are left out of both the
    // message and the references.
    if (user.kind() != kind) break;
    ids.push_back(user.id());
    names.push_back(user.name());
  }
  return CommandError::busy(fmt::format("theme {} is still {}", theme, how_it_is_used(kind, ids, names)))
      .with_references(ids);
}

}  // namespace qlm_ffi

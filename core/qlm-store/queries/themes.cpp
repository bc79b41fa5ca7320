/*
 * Takes a census of the themes that playlists, songs and shows name, and brings the stage list of
 * a single theme payload up to date. The census lists each kind from the index, reduces each
 * document to its name and a set of themes, and files it under those themes. A document that
 * cannot be read is listed apart.
 */
#include "core/qlm-store/queries/themes.h"

#include <set>

#include "core/qlm-proto/wire.h"
#include "core/qlm-store/index/docs.h"
#include "core/qlm-store/queries/domain_documents.h"

namespace qlm_store::themes {
namespace {

using namespace qlm_domain;

struct NamedThemes {
  std::string holder_name;
  // Zero stands among them for a place that names no theme.
  std::set<ThemeId> themes;
};

NamedThemes themes_of(const Playlist& playlist) {
  return {playlist.name, {playlist.theme.value_or(ThemeId{})}};
}

NamedThemes themes_of(const Song& song) {
  NamedThemes named{song.title, {song.theme}};
  for (const SlideOverride& pinned : song.overrides) named.themes.insert(pinned.slide.theme);
  return named;
}

NamedThemes themes_of(const Show& show) {
  NamedThemes named{show.title, {show.theme}};
  for (const Slide& slide : show.slides) named.themes.insert(slide.theme);
  return named;
}

template <typename Kind, typename Id>
void add_uses(DocumentThemeUses& census, const Library& library, Db& db, const Unsaved& unsaved,
              const std::vector<IndexEntry<Id>>& entries, Kind (*read)(const Library&, Db&, Id)) {
  for (const auto& entry : entries) {
    // Caught for each document, so that the rest are still read. The entries are listed in the
    // caller's argument, outside this block, so a failure there ends the whole census.
    try {
      const auto edited = unsaved.get<Kind>(entry.id);
      const NamedThemes named = edited ? themes_of(*edited) : themes_of(read(library, db, entry.id));
      for (const ThemeId theme : named.themes) {
        // A song of theme 5 whose overrides name 5, 9 and zero is filed once under 5 and once
        // under 9.
        if (theme) census.uses[theme].push_back({entry.id, named.holder_name});
      }
    } catch (const StoreError& error) {
      census.unreadable.push_back({entry.id, error});
    }
  }
}

}  // namespace

DocumentThemeUses document_theme_uses(const Library& library, Db& db, const Unsaved& unsaved) {
  DocumentThemeUses census;
  add_uses(census, library, db, unsaved, Playlists::list(db), read_playlist);
  add_uses(census, library, db, unsaved, Songs::list(db), read_song);
  add_uses(census, library, db, unsaved, Shows::list(db), read_show);
  return census;
}

pb::Theme upgraded_payload(pb::Theme payload) {
  try {
    // Only an upgraded theme is encoded again; otherwise the payload goes back just as it came.
    if (Theme theme = qlm_proto::from_wire(payload); theme.upgrade_legacy_stage_elements())
      return qlm_proto::to_wire(theme);
  } catch (const qlm_proto::ConversionError&) {
    // Whoever goes on to use the payload reports what is wrong with it.
  }
  return payload;
}

}  // namespace qlm_store::themes

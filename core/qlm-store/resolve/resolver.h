// Turns what the library stores into what is shown: playlists whose items carry their slides, and
// decks of single documents. Themes cascade from the floor, through the default for the item's
// kind and the playlist's theme, to the document's own.
//
// A resolver serves one operation on one thread, while the caller holds the connection. It never
// writes. It reads an unsaved copy in place of its file. Failures throw StoreError.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "core/qlm-domain/playlist/resolved.h"
#include "core/qlm-domain/show/show.h"
#include "core/qlm-domain/theme/style.h"
#include "core/qlm-store/open/unsaved.h"
#include "core/qlm-store/resolve/deck.h"
#include "core/qlm-store/resolve/fetch_passage.h"
#include "core/qlm-store/resolve/floor.h"

namespace qlm_store {

struct ThemedItem {
  qlm_domain::ResolvedItem item;
  // What its slides resolved under.
  qlm_domain::ResolvedTheme theme;
};

// The order that a song's deck follows: its default, the arrangement at an index, or its text's.
struct DefaultArrangement {};
struct DocumentOrder {};
using ArrangementChoice = std::variant<DefaultArrangement, std::uint32_t, DocumentOrder>;

struct ShowStyleRows {
  qlm_domain::ResolvedStyle deck;
  std::vector<qlm_domain::ResolvedStyle> slides;
};

struct DocumentStyle {
  qlm_domain::ResolvedTheme theme;
  // Only a show has them.
  std::optional<ShowStyleRows> rows;
  // The kind's default and then the document's own theme, as far as they exist.
  std::vector<qlm_domain::ThemeId> contributing_ids;
};

struct PassageDeck {
  DerivedDeck deck;
  // For each slide, the verses on it.
  std::vector<std::vector<qlm_domain::WalkedVerse>> verses;
  std::string title;
};

// A reference taken live, as slides to step through.
struct PassageWalk {
  std::vector<qlm_domain::ResolvedSlide> slides;
  // For each slide, the reference that it shows.
  std::vector<qlm_domain::ScriptureRef> references;
  // The slide to show first.
  std::size_t start = 0;
};

class Resolver {
 public:
  Resolver(const Library& library, Db& db, Unsaved unsaved, PassageLoader loader);

  // Documents as the operator sees them. Only a theme can be null, for the null id.
  std::shared_ptr<const qlm_domain::Playlist> playlist(qlm_domain::PlaylistId id) const;
  std::shared_ptr<const qlm_domain::Song> song(qlm_domain::SongId id) const;
  std::shared_ptr<const qlm_domain::Show> show(qlm_domain::ShowId id) const;
  std::shared_ptr<const qlm_domain::LibraryPassage> library_passage(qlm_domain::PassageId id) const;
  SharedTheme theme(qlm_domain::ThemeId id) const;

  // Every theme that this resolver has been asked for so far, whether or not it could be read.
  std::set<qlm_domain::ThemeId> themes_read() const;

  // A playlist resolves entirely or not at all.
  qlm_domain::ResolvedPlaylist resolve_loaded(const qlm_domain::Playlist& playlist) const;
  // The same after only some of what a playlist names has changed: an item of `earlier` that still
  // stands at its place, from the same source in the same groups, is kept as it was wherever `keep`
  // allows it, and the themes that it read count as read. `floor` is this resolver's `floor()`.
  qlm_domain::ResolvedPlaylist resolve_loaded(
      const qlm_domain::Playlist& playlist, const Floor& floor, const qlm_domain::ResolvedPlaylist& earlier,
      const std::function<bool(const qlm_domain::ResolvedItem&)>& keep) const;
  // `index` counts the items that are not groups, nested ones included.
  ThemedItem playlist_item(qlm_domain::PlaylistId id, std::uint64_t index) const;
  // A song as it would be in a playlist. Here and below, the null playlist stands for none.
  ThemedItem resolve_song_item(qlm_domain::SongId id, qlm_domain::PlaylistId playlist = {}) const;

  // A song, a show or a passage outside any playlist; NotFound for any other kind.
  DerivedDeck deck(DocumentKey document, ArrangementChoice choice = {}) const;
  DerivedDeck playlist_item_deck(qlm_domain::PlaylistId id, std::uint64_t index) const;

  Floor floor() const;
  qlm_domain::ResolvedTheme show_cascade(qlm_domain::ThemeId show_theme) const;
  qlm_domain::ResolvedTheme stage_theme(qlm_domain::ThemeId id) const;
  qlm_domain::ResolvedTheme passage_theme(qlm_domain::PlaylistId playlist) const;
  // For a song or a show; NotFound for any other kind.
  DocumentStyle document_style(DocumentKey document) const;

  // Verses that cannot be read are left out, so this never fails.
  PassageDeck library_passage_slides(const qlm_domain::LibraryPassage& passage,
                                     qlm_domain::ResolvedTheme theme) const;
  PassageDeck passage_deck(qlm_domain::PassageId id, qlm_domain::PlaylistId playlist = {}) const;
  std::vector<qlm_domain::ResolvedSlide> passage_labelled(const qlm_domain::Passage& passage,
                                                          const qlm_domain::ResolvedTheme& theme) const;
  // A single verse walks its whole chapter, a verse to a slide, starting at that verse.
  PassageWalk passage_walk(const qlm_domain::ScriptureRef& reference,
                           qlm_domain::PlaylistId playlist = {}) const;

  // Media that the catalogue cannot answer for has no duration and no size.
  std::uint64_t media_duration(qlm_domain::MediaId id) const;
  std::optional<qlm_domain::Dimensions> media_dimensions(qlm_domain::MediaId id) const;
  // `media_dimensions` as a callback, good for as long as this resolver is.
  DimensionsLookup dimensions_lookup() const;
  // The layer of the playlist's first media item that names this file.
  std::optional<qlm_domain::LayerKind> media_layer_in(qlm_domain::PlaylistId id,
                                                      qlm_domain::MediaId media) const;

 private:
  // The themes above the floor for one document.
  struct Levels {
    // The playlist's theme, stacked on the default for the document's kind.
    SharedTheme lower;
    SharedTheme own;

    qlm_domain::ResolvedTheme over(const Floor& floor) const;
  };
  class ItemBuilder;

  // As `theme`, but one that the library no longer holds is null too.
  SharedTheme theme_if_held(qlm_domain::ThemeId id) const;
  SharedTheme theme_of(const qlm_domain::Playlist& playlist) const;
  SharedTheme theme_of(qlm_domain::PlaylistId id) const;
  // The kind's default with `over` stacked on it, or whichever of the two there is.
  SharedTheme typed_level(const Floor& floor, qlm_domain::ItemKind kind, SharedTheme over = nullptr) const;
  Levels document_levels(const Floor& floor, qlm_domain::ItemKind kind, qlm_domain::ThemeId own) const;

  // `source` is not a group.
  ThemedItem item(const Floor& floor, const SharedTheme& playlist_theme,
                  const qlm_domain::PlaylistItem& source, std::vector<std::string> group_path) const;

  DerivedDeck stored_song_deck(qlm_domain::SongId id, ArrangementChoice choice) const;
  DerivedDeck stored_show_deck(qlm_domain::ShowId id) const;
  DerivedDeck show_deck(const qlm_domain::Show& show, const Levels& levels,
                        const qlm_domain::ResolvedTheme& theme) const;

  // NotFound when the loader has no answer.
  qlm_domain::Passage load_passage(const qlm_domain::ScriptureRef& reference) const;
  std::optional<qlm_domain::MediaItem> media_if_listed(qlm_domain::MediaId id) const;

  const Library& library_;
  Db& db_;
  Unsaved unsaved_;
  PassageLoader loader_;
  // In the order asked, so that an item can tell its own reads from earlier ones.
  mutable std::vector<qlm_domain::ThemeId> themes_read_;
};

}  // namespace qlm_store

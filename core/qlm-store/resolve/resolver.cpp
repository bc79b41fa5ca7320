// The resolver's reads: documents and media.
#include "core/qlm-store/resolve/resolver.h"

#include <utility>

#include "core/qlm-store/media/media_rows.h"
#include "core/qlm-store/queries/domain_documents.h"

namespace qlm_store {

using namespace qlm_domain;

namespace {

// An unsaved copy wins, and the file is then not read at all. Without one, each call reads the
// file again, as nothing is kept here. Errors from the read go through to the caller.
template <typename Document, typename Id>
std::shared_ptr<const Document> as_seen(const Unsaved& unsaved, const Library& library, Db& db, Id id,
                                        Document (*read_file)(const Library&, Db&, Id)) {
  if (auto edited = unsaved.get<Document>(id)) return edited;
  return std::make_shared<const Document>(read_file(library, db, id));
}

}  // namespace

// The library and the connection are held by reference and must outlive the resolver. The unsaved
// copies and the loader become its own.
Resolver::Resolver(const Library& library, Db& db, Unsaved unsaved, PassageLoader loader)
    : library_(library), db_(db), unsaved_(std::move(unsaved)), loader_(std::move(loader)) {}

std::shared_ptr<const Playlist> Resolver::playlist(PlaylistId id) const {
  return as_seen(unsaved_, library_, db_, id, read_playlist);
}

std::shared_ptr<const Song> Resolver::song(SongId id) const {
  return as_seen(unsaved_, library_, db_, id, read_song);
}

std::shared_ptr<const Show> Resolver::show(ShowId id) const {
  return as_seen(unsaved_, library_, db_, id, read_show);
}

std::shared_ptr<const LibraryPassage> Resolver::library_passage(PassageId id) const {
  return as_seen(unsaved_, library_, db_, id, read_passage);
}

SharedTheme Resolver::theme(ThemeId id) const {
  if (!id) return nullptr;
  // Recorded before the read, so a theme that fails to load still counts. A caller can then tell
  // that the result depends on it.
  themes_read_.push_back(id);
  return as_seen(unsaved_, library_, db_, id, read_theme);
}

// The list may name a theme many times, and the set folds the repeats together.
std::set<ThemeId> Resolver::themes_read() const { return {themes_read_.begin(), themes_read_.end()}; }

// Any StoreError gives an empty result here, not just NotFound as in theme_if_held.
std::optional<MediaItem> Resolver::media_if_listed(MediaId id) const {
  try {
    return media::get_listed(db_, id).item;
  } catch (const StoreError&) {
    // A slide still goes on air when one of its files has left the catalogue.
    return std::nullopt;
  }
}

// Zero stands both for a file that is not listed and for one whose stored duration is zero.
std::uint64_t Resolver::media_duration(MediaId id) const {
  const auto media = media_if_listed(id);
  return media ? media->duration_ns : 0;
}

std::optional<Dimensions> Resolver::media_dimensions(MediaId id) const {
  const auto media = media_if_listed(id);
  // One zero side is enough to make the size unknown: 1920 by 0 gives no dimensions, so callers
  // never get a zero to divide by.
  if (!media || media->dimensions.width == 0 || media->dimensions.height == 0) return std::nullopt;
  return media->dimensions;
}

DimensionsLookup Resolver::dimensions_lookup() const {
  return [this](MediaId id) { return media_dimensions(id); };
}

std::optional<LayerKind> Resolver::media_layer_in(PlaylistId id, MediaId media) const {
  if (!id) return std::nullopt;
  // Holds the playlist for the whole loop, which works with pointers to its items.
  const auto list = playlist(id);
  for (const PlaylistItem* entry : list->flatten()) {
    const auto* placed = entry->as<MediaItemRef>();
    // The first match in flattened order decides, even if the file is placed again later on
    // another layer.
    if (placed && placed->media == media) return placed->layer;
  }
  return std::nullopt;
}

}  // namespace qlm_store

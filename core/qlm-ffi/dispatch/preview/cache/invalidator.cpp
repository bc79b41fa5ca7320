/*
 * Decides which cached previews may stay after the library changes. For each changed song or show,
 * prune rebuilds the decks as they are now and keeps the entries whose key still comes out the
 * same. A theme change clears the whole cache, and other kinds do nothing.
 */
#include "core/qlm-ffi/dispatch/preview/cache/invalidator.h"

#include <algorithm>

#include "core/qlm-ffi/dispatch/preview/cache/slide_key.h"
#include "core/qlm-ffi/dispatch/preview/services.h"
#include "core/qlm-ffi/dispatch/resolver.h"

namespace qlm_ffi {
namespace {

using qlm_store::DerivedDeck;
using qlm_store::DocKind;
using qlm_store::DocumentKey;
using qlm_store::LibraryKind;

// Every deck that a picture of the document could be of: for a song, one for each arrangement.
std::vector<DerivedDeck> decks_of(LiveDispatcher& core, DocumentKey document) {
  const LibraryView view(core);
  std::vector<DerivedDeck> decks{view.resolver.deck(document)};
  if (document.kind != DocKind::Song) return decks;
  const std::size_t arrangements = view.resolver.song(qlm_domain::SongId(document.id))->arrangements.size();
  // The deck without an index is already in the list, so a song with three arrangements yields
  // four decks.
  for (std::uint32_t index = 0; index < arrangements; ++index)
    decks.push_back(view.resolver.deck(document, index));
  return decks;
}

void prune(LiveDispatcher& core, DocumentKey document) {
  PreviewCache& cache = core.previews().cache;
  if (cache.entries(document).empty()) return;
  std::vector<DerivedDeck> decks;
  try {
    decks = decks_of(core, document);
  } catch (const qlm_base::Error& error) {
    // A document that no longer exists leaves decks empty, so all its entries go. After another
    // error the current keys are unknown, so the cache is left alone.
    if (error.kind() != qlm_base::ErrorKind::not_found) return;
  }
  cache.prune(document, [&](const EntryName& entry) {
    return std::ranges::any_of(decks, [&](const DerivedDeck& deck) {
      // The bounds check comes first because the deck may have fewer slides now than when the
      // picture was made.
      return entry.slide < deck.slides.size() &&
             entry == entry_of(document, deck, entry.slide, {entry.width, entry.height}, *core.fonts());
    });
  });
}

}  // namespace

void invalidate_previews(LiveDispatcher& core, LibraryKind kind, std::span<const std::uint64_t> ids) {
  // Any document may be drawn under any theme.
  if (kind == LibraryKind::Theme) core.previews().cache.clear();
  if (kind != LibraryKind::Song && kind != LibraryKind::Show) return;
  for (const std::uint64_t id : ids)
    prune(core, {kind == LibraryKind::Song ? DocKind::Song : DocKind::Show, id});
}

}  // namespace qlm_ffi

// The five kinds of document that can be edited in place. Plain values: any thread.
#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <variant>

#include "core/qlm-domain/playlist/playlist.h"
#include "core/qlm-domain/scripture/passage.h"
#include "core/qlm-domain/show/show.h"
#include "core/qlm-domain/song/song.h"
#include "core/qlm-domain/theme/theme.h"

namespace qlm_store::edit {

// Editing speaks of little but the domain's types.
using namespace qlm_domain;

using Document = std::variant<Song, Show, Playlist, Theme, LibraryPassage>;

// A document is never changed once it is shared: an edit makes a new one.
using SharedDocument = std::shared_ptr<const Document>;

inline std::string_view kind_name(const Document& document) {
  constexpr std::array names{"song", "show", "playlist", "theme", "passage"};
  return names[document.index()];
}

// The document as its own kind, still shared. Null when it is another kind, or none.
template <typename Kind>
std::shared_ptr<const Kind> share_as(const SharedDocument& document) {
  const Kind* held = std::get_if<Kind>(document.get());
  return held ? std::shared_ptr<const Kind>(document, held) : nullptr;
}

}  // namespace qlm_store::edit

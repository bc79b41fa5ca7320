/*
 * Decides whether an assistant's change to a document must be refused, by comparing it with the
 * playlists the runners hold. A playlist is checked directly, and a song, show or passage by
 * reading each held playlist.
 */
#include "core/qlm-ffi/dispatch/live/on_air_guard.h"

#include <fmt/format.h>

#include "core/qlm-ffi/dispatch/live/handover.h"
#include "core/qlm-ffi/dispatch/live/services.h"
#include "core/qlm-ffi/dispatch/resolver.h"

namespace qlm_ffi {

using qlm_domain::PlaylistId;
using qlm_store::DocKind;

std::optional<std::string> refuse_if_on_air(LiveDispatcher& core, qlm_store::DocumentKey document) {
  const LivePlaylists held = core.live().playlists.copy();
  if (document.kind == DocKind::Playlist) {
    return held.why_held(PlaylistId{document.id}).transform([](const std::string& reason) {
      return "That playlist is on air, so an assistant may not change it: " + reason;
    });
  }
  // Themes and transitions are allowed without reading a playlist, since named_documents does not
  // collect them.
  if (document.kind == DocKind::Theme || document.kind == DocKind::Transition) return std::nullopt;

  const auto names_it = [&](PlaylistId playlist) {
    // The null id of an idle runner is answered first, without a library read.
    return playlist && named_documents(*LibraryView(core).resolver.playlist(playlist)).contains(document);
  };
  try {
    if (!names_it(held.service) && !names_it(held.announcements)) return std::nullopt;
  } catch (const qlm_base::Error& error) {
    // A held playlist that cannot be read leads to a refusal, because it might name the document.
    return fmt::format("Quillmere could not check what is on air ({}), so the change was not made.",
                       error.what());
  }
  return fmt::format(
      "That {} is in a playlist that is on air, so an assistant may not change it. Take that playlist off "
      "air first.",
      info_of(document.kind).noun);
}

}  // namespace qlm_ffi

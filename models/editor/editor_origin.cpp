/*
 * Words the place that a document was opened from as three parts, which `text` joins in order.
 */
#include "models/editor/editor_origin.h"

#include "core/qlm-base/overloaded.h"
#include "platform/strings.h"

namespace qlm {

EditorOrigin::Parts EditorOrigin::parts() const {
  return qlm_base::match(
      place, [](LibraryKind kind) { return Parts{.lead = "From ", .strong = label(kind)}; },
      [](const Playlist& playlist) {
        // A nameless playlist with item 3 gives "Playlist · item 3". Without an item the trail is
        // empty.
        return Parts{.strong = playlist.name.isEmpty() ? "Playlist" : playlist.name,
                     .trail = playlist.item ? qformat(" · item {}", *playlist.item) : QString()};
      });
}

QString EditorOrigin::text() const {
  const auto [lead, strong, trail] = parts();
  return lead + strong + trail;
}

}  // namespace qlm

// What the library does with a song: makes one, adds it to a playlist, takes it live.
#include "models/client/core_client.h"
#include "models/library/library_view_model.h"
#include "models/live/editing/service_list_editing.h"
#include "platform/strings.h"

namespace qlm {

std::optional<std::uint64_t> LibraryViewModel::createSong(const QString& typedTitle) {
  const QString title = typedTitle.trimmed();
  if (title.isEmpty()) return std::nullopt;
  pb::UpsertSongRequest request;
  request.mutable_song()->set_title(utf8(title));
  // The new song starts with one section, labelled as a verse and without lyrics.
  request.mutable_song()->add_sections()->mutable_label()->mutable_verse();
  const auto created = core_.ask(request, onRefusal);
  // An answer with song zero counts as a failure, just like a refusal.
  if (!created || created->song() == 0) return std::nullopt;

  const std::uint64_t song = created->song();
  // Listing and selecting come before the callbacks, so that their handlers already find the new
  // song selected if the listing holds it.
  selectWhenListed(song);
  if (onSongCreated) onSongCreated(song, title);
  if (onOpenSong) onOpenSong(song);
  return song;
}

// Reads the playlist, builds its whole new item list and writes that back as one labelled edit.
// Any step that fails ends the call with no value, and onSongAdded runs after a successful write.
std::optional<int> LibraryViewModel::addSong(std::uint64_t song, std::uint64_t playlist,
                                             const ServiceDropPosition& at) {
  namespace Editing = ServiceListEditing;
  if (playlist == 0) return std::nullopt;
  pb::GetPlaylistRequest read;
  read.set_playlist(playlist);
  const auto stored = core_.ask(read, onRefusal);
  if (!stored) return std::nullopt;

  const ServiceItemPosition position = Editing::insertionPosition(at, stored->playlist().items());
  const auto items = Editing::inserting(Editing::song(song), position, stored->playlist().items());
  // The landing row is worked out on the new items, since the insertion shifts rows. Doing so
  // before the write means that a position without a row changes nothing.
  const auto landing = items ? Editing::flatRow(position, *items) : std::nullopt;
  if (!landing) return std::nullopt;

  pb::ApplyEditRequest write;
  write.mutable_document()->set_playlist(playlist);
  *write.add_ops()->mutable_set_playlist_items()->mutable_items() = *items;
  write.set_label("Add song to playlist");
  if (!core_.ask(write, onRefusal)) return std::nullopt;
  if (onSongAdded) onSongAdded(playlist, *landing, static_cast<int>(Editing::leafPositions(*items).size()));
  return landing;
}

bool LibraryViewModel::addSelectedSong(std::uint64_t playlist, const ServiceDropPosition& at) {
  const auto selected = selectedRow();
  // The test is whether addSong holds a value, not what the value is, so landing at row 0 still
  // counts as success.
  return selected && addSong(selected->song, playlist, at);
}

bool LibraryViewModel::triggerSelectedSong() {
  const auto selected = selectedRow();
  if (!selected) return false;
  pb::TriggerRequest request;
  request.set_song(selected->song);
  return core_.ask(request, onRefusal).has_value();
}

}  // namespace qlm

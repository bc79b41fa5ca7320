/*
 * Checks whole songs, shows, themes and playlists and writes them to the library. Each writer
 * gives a new document its id, converts the message to find out whether it reads, and then saves
 * it; a check that fails throws, so nothing is written. Songs and playlists are checked inside the
 * callback of write_document, because their rules depend on the version already stored. Shows and
 * themes need no stored version and go to save_document.
 */
#include "core/qlm-ffi/dispatch/library/writers.h"

#include <fmt/ranges.h>

#include "core/qlm-base/saturating.h"
#include "core/qlm-ffi/dispatch/item_places.h"
#include "core/qlm-ffi/dispatch/library/playlist_references.h"
#include "core/qlm-ffi/dispatch/live/resolutions.h"
#include "core/qlm-ffi/dispatch/media_fit.h"
#include "core/qlm-ffi/dispatch/stored_documents.h"

namespace qlm_ffi {
namespace {

using namespace qlm_domain;
using qlm_store::Db;

CommandError song_refusal(std::string_view field, std::string_view reason) {
  return CommandError::invalid_arg(fmt::format("UpsertSong refused at {}: {}", field, reason));
}

// Above every section id that the song holds or has held.
std::uint32_t effective_mark(const pb::Song& song) {
  std::uint32_t highest = 0;
  for (const auto& section : song.sections()) highest = std::max(highest, section.id());
  for (const auto& arrangement : song.arrangements()) {
    for (const std::uint32_t id : arrangement.section_ids()) highest = std::max(highest, id);
  }
  // With sections 1 and 4, an arrangement step 6 and a mark of 3, the highest id is 6 and the
  // result is 7; a mark of 9 would stay 9. The addition saturates, so the largest id does not wrap
  // round to 0.
  return std::max(song.section_id_mark(), qlm_base::saturating_add(highest, 1));
}

// A sender that knows nothing of the mark or the stage notes must not lose them.
void keep_from_stored(pb::Song& song, const pb::Song& stored) {
  // The mark never falls below the stored one. If the stored song has reached 7 and the sender
  // leaves the field at 0, 7 is kept.
  song.set_section_id_mark(std::max(song.section_id_mark(), effective_mark(stored)));
  auto& notes = *song.mutable_slide_notes();
  notes.erase(
      std::remove_if(notes.begin(), notes.end(), [](const auto& note) { return note.text().empty(); }),
      notes.end());
  // Notes without text are dropped first, so a list of blank notes counts as none sent and the
  // stored notes return. A single note with text replaces the whole stored list.
  if (notes.empty()) notes = stored.slide_notes();
}

void refuse_unknown_steps(const pb::Song& song) {
  const auto unknown = qlm_proto::first_unknown_step(song);
  if (!unknown) return;
  const std::string field =
      fmt::format("arrangements[{}].section_ids[{}]", unknown->arrangement, unknown->step);
  throw song_refusal(field, fmt::format("{} is section {}, and no section of the song has that id", field,
                                        unknown->section_id));
}

// True when either order is empty, as there is nothing to compare. Positions count from 0: with
// sections 10 and 20, the ids [20, 10, 20] agree with the sequence [1, 0, 1].
bool orders_agree(const pb::Song& song, const pb::Arrangement& arrangement) {
  if (arrangement.sequence().empty() || arrangement.section_ids().empty()) return true;
  return std::ranges::equal(arrangement.sequence(), arrangement.section_ids(), [&](auto position, auto id) {
    const auto section = std::ranges::find(song.sections(), id, &pb::LyricSection::id);
    return std::cmp_equal(position, section - song.sections().begin());
  });
}

// A sender that edits the ids may echo the positions that it was given.
void refuse_disagreeing_orders(const pb::Song& song, const pb::Song& stored) {
  for (int index = 0; index < song.arrangements_size(); ++index) {
    const pb::Arrangement& sent = song.arrangements(index);
    // Arrangements are compared by their index. A sequence equal to the stored one at the same
    // index is taken as an echo and not checked against the ids.
    const bool echoes = index < stored.arrangements_size() &&
                        std::ranges::equal(sent.sequence(), stored.arrangements(index).sequence());
    if (echoes || orders_agree(song, sent)) continue;
    throw song_refusal(
        fmt::format("arrangements[{}].sequence", index),
        fmt::format("it names positions [{}], and section_ids names a different order, [{}]. section_ids is "
                    "the arrangement; send the order there, or leave section_ids empty to send the "
                    "arrangement as positions in sequence",
                    fmt::join(sent.sequence(), ", "), fmt::join(sent.section_ids(), ", ")));
  }
}

// A stored playlist that does not convert counts as empty, so it cannot block the write that
// replaces it.
Playlist readable_or_empty(const pb::Playlist& stored) {
  try {
    return qlm_proto::from_wire(stored);
  } catch (const qlm_proto::ConversionError&) {
    return {};
  }
}

}  // namespace

SongId write_song(LiveDispatcher& core, pb::Song song) {
  if (song.id() == 0) song.set_id(core.mint<SongId>().value);
  return write_document<pb::SongDocument>(core, SongId{song.id()}, [&](Db&, const auto& stored) {
    const pb::Song& before = stored ? stored->payload() : pb::Song::default_instance();
    // The stored mark and notes are merged in before the checks, so that the song is checked and
    // written with them. Unknown steps are refused before the orders are compared, because
    // orders_agree looks up each id among the sections.
    if (stored) keep_from_stored(song, before);
    refuse_unknown_steps(song);
    refuse_disagreeing_orders(song, before);

    const Song normalised = convert(song, "UpsertSong carries a song that will not read");
    if (const auto valid = normalised.validate(); !valid) {
      throw song_refusal(valid.error().field_path, valid.error().message);
    }
    // What is stored is the converted song turned back into a message, not the message as it was
    // sent.
    return qlm_proto::to_wire(normalised);
  });
}

ShowId write_show(LiveDispatcher& core, pb::Show show) {
  if (show.id() == 0) show.set_id(core.mint<ShowId>().value);
  for (pb::Slide& slide : *show.mutable_slides()) {
    // Slides that already have an id keep it; only those with 0 get a new one.
    if (slide.id() == 0) slide.set_id(core.mint<SlideId>().value);
  }
  show = qlm_proto::show_with_role_defaults(upgraded(std::move(show)));
  // Called only for its refusal: the result is dropped, and the message itself is saved.
  convert(show, "UpsertShow carries a show that will not read");
  return save_document<pb::ShowDocument>(core, std::move(show));
}

ThemeId write_theme(LiveDispatcher& core, pb::Theme theme) {
  if (theme.kind() == pb::THEME_KIND_UNSPECIFIED) {
    throw CommandError::invalid_arg(
        "this theme has no kind; a theme is a presentation theme or a stage theme and the library is indexed "
        "by which");
  }
  // Checked before an id is minted, so it looks at the id that the sender named.
  read_only_if_built_in(qlm_store::key_of(ThemeId{theme.id()}));
  if (theme.id() == 0) theme.set_id(core.mint<ThemeId>().value);
  // A theme that will not read would stop every playlist that uses it from resolving.
  convert(theme, "UpsertTheme carries a theme that will not read");
  return save_document<pb::ThemeDocument>(core, std::move(theme));
}

PlaylistId write_playlist(LiveDispatcher& core, pb::Playlist playlist) {
  if (const auto header = first_wire_header(playlist.items()))
    throw header_refusal("UpsertPlaylist", *header);
  // The id is set before the conversion, because sent.id is the key for the write and the answer.
  if (playlist.id() == 0) playlist.set_id(core.mint<PlaylistId>().value);
  const Playlist sent = convert(playlist, "UpsertPlaylist carries a playlist that will not read");

  write_document<pb::PlaylistDocument>(core, sent.id, [&](Db& db, const auto& stored) {
    // These checks use the converted copy, so the message itself can be moved out at the end. The
    // version before is passed along, so that the new items are judged against what the playlist
    // already held.
    refuse_missing_theme(db, sent);
    const Playlist before = stored ? readable_or_empty(stored->payload()) : Playlist();
    refuse_missing_references(db, sent.items, before);
    media_items_hold(db, before, sent, "UpsertPlaylist");
    return std::move(playlist);
  });
  // Reached only when the write went through, since a refusal in the callback throws past it.
  republish_written(core, sent.id);
  return sent.id;
}

}  // namespace qlm_ffi

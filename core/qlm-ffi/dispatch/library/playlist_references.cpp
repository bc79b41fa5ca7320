/*
 * Checks that what a playlist names is in the index, and words the refusals for playlists and for
 * documents that playlists still hold. The item check first gathers the media of the earlier
 * playlist, then walks the new items and their groups recursively, throwing at the first one
 * missing. The deletion side turns playlist ids into names for the message and raw numbers for the
 * error's references. Lookups use the Db that the caller passes in, so one check sees one held
 * index.
 */
#include "core/qlm-ffi/dispatch/library/playlist_references.h"

#include <fmt/format.h>

#include "core/qlm-base/overloaded.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-ffi/dispatch/media_fit.h"
#include "core/qlm-ffi/dispatch/refusals.h"
#include "core/qlm-store/index/docs.h"

namespace qlm_ffi {
namespace {

using namespace qlm_domain;
using namespace qlm_store;

// Takes an id of whatever type kind_word and the formatter accept, so one wording serves items and
// themes.
CommandError missing(auto id, std::string_view place) {
  return CommandError::invalid_arg(
      fmt::format("the playlist names {} {} at {}, which is not in this library", kind_word(id), id, place));
}

void refuse_missing_in(Db& db, std::span<const PlaylistItem> items, const std::set<MediaId>& excused,
                       std::string_view path) {
  for (std::size_t index = 0; index < items.size(); ++index) {
    // The place grows with depth: the second item of the first group is reached as items[0], then
    // items[0].items[1], and a refusal adds a dot and the kind word.
    const std::string place = fmt::format("{}[{}]", path, index);
    const auto require = [&](auto id, bool is_held) {
      if (!is_held) throw missing(id, fmt::format("{}.{}", place, kind_word(id)));
    };
    // Kinds without a handler of their own fall to the last one, which accepts them unchecked.
    qlm_base::match(
        items[index].kind,
        [&](const SongItem& item) { require(item.song, Songs::entry(db, item.song).has_value()); },
        [&](const ShowItem& item) { require(item.show, Shows::entry(db, item.show).has_value()); },
        [&](const PassageItem& item) {
          require(item.passage, Passages::entry(db, item.passage).has_value());
        },
        [&](const MediaItemRef& item) {
          // Excused media is tested first, so it passes without an index query.
          require(item.media, excused.contains(item.media) || !catalogue_rows_in(db, {item.media}).empty());
        },
        [&](const GroupItem& group) { refuse_missing_in(db, group.items, excused, place + ".items"); },
        [](const auto&) {});
  }
}

}  // namespace

void refuse_missing_references(Db& db, std::span<const PlaylistItem> items, const Playlist& before) {
  // Media is excused by id and not by place, so it may move to another group or appear twice and
  // still pass. With the default empty playlist nothing is excused. Songs, shows and passages get
  // no such allowance.
  std::set<MediaId> excused;
  for (const PlaylistItem* item : before.flatten()) {
    if (const auto* placed = item->as<MediaItemRef>()) excused.insert(placed->media);
  }
  refuse_missing_in(db, items, excused, "items");
}

void refuse_missing_theme(Db& db, const Playlist& playlist) {
  // A playlist without a theme passes.
  if (playlist.theme && !Themes::entry(db, *playlist.theme)) throw missing(*playlist.theme, "theme");
}

CommandError header_refusal(std::string_view request_name, std::string_view item_path) {
  return CommandError::invalid_arg(fmt::format(
      "{}: {} is a header, and headers are no longer created -- add a section (a group) instead (D-411)",
      request_name, item_path));
}

std::string playlist_names(Db& db, std::span<const PlaylistId> playlists) {
  std::vector<std::string> names;
  // Walks the whole listing and keeps the wanted ids, which is what gives listing order. An id
  // that the listing lacks adds no name.
  for (auto& entry : Playlists::list(db)) {
    if (std::ranges::find(playlists, entry.id) != playlists.end()) names.push_back(std::move(entry.name));
  }
  return qlm_base::join(names, ", ");
}

std::vector<std::uint64_t> playlist_ids(std::span<const PlaylistId> playlists) {
  std::vector<std::uint64_t> ids;
  for (const PlaylistId id : playlists) ids.push_back(id.value);
  return ids;
}

// For the kind "passage", the title "Psalm 23" and one playlist named Sunday, the text reads: the
// passage "Psalm 23" is still in the playlist Sunday — remove it there first. Inside this function
// the kind_word parameter hides the function of that name.
CommandError still_in_playlists(Db& db, std::string_view kind_word, std::string_view title,
                                std::span<const PlaylistId> playlists) {
  const std::string subject =
      title.empty() ? fmt::format("this {}", kind_word) : fmt::format("the {} \"{}\"", kind_word, title);
  // The ids travel with the error as well, so a receiver can find the playlists without parsing
  // their names out of the text.
  return CommandError::busy(fmt::format("{} is still in the {} {} — remove it there first", subject,
                                        playlists.size() == 1 ? "playlist" : "playlists",
                                        playlist_names(db, playlists)))
      .with_references(playlist_ids(playlists));
}

}  // namespace qlm_ffi

/*
 * Checks that the media items a change brings into a playlist can play as they are set. Items
 * equal to one in the old playlist are passed over. The others are checked first on their own
 * settings and then against the catalogue row of their file, where a still image has stricter
 * rules than a sound or a video. The first misfit is thrown as an EditError, which the entry for
 * whole playlists turns into a refusal of the request.
 */
#include "core/qlm-ffi/dispatch/media_fit.h"

#include <fmt/format.h>

#include "core/qlm-ffi/errors.h"
#include "core/qlm-store/edit/apply.h"
#include "core/qlm-store/edit/edit_error.h"
#include "core/qlm-store/error.h"

namespace qlm_ffi {
namespace {

using namespace qlm_store::edit;

EditError misfit(std::string_view path, std::string_view field, std::string_view expected, const auto& got) {
  return EditError::expected(fmt::format("{}.media.{}", path, field), expected, fmt::to_string(got));
}

std::string_view end_action_name(EndAction end) {
  switch (end) {
    case EndAction::Hold: return "hold";
    case EndAction::Loop: return "loop";
    case EndAction::Next: return "next";
    case EndAction::Clear: return "clear";
  }
  // Each end action needs a case above, since getting here is undefined behaviour.
  std::unreachable();
}

void check_settings(std::string_view path, const MediaItemRef& use) {
  if (use.layer == LayerKind::Background && use.end == EndAction::Next) {
    throw misfit(path, "end", "hold or loop for an item on the background layer", "next");
  }
  // Equal points are refused as well, because nothing would be left to play. Without an out point
  // any in point passes here.
  if (use.out_point_ns && use.in_point_ns >= *use.out_point_ns) {
    throw misfit(path, "in_point_ns", fmt::format("an in point before the out point {}", *use.out_point_ns),
                 use.in_point_ns);
  }
}

// Nothing runs in a still image, so each setting about time or sound must have its neutral value.
void check_still(std::string_view path, const MediaItemRef& use) {
  if (use.in_point_ns != 0) throw misfit(path, "in_point_ns", "0 on a still image", use.in_point_ns);
  if (use.out_point_ns) throw misfit(path, "out_point_ns", "0 on a still image", *use.out_point_ns);
  if (use.end != EndAction::Hold) throw misfit(path, "end", "hold on a still image", end_action_name(use.end));
  if (use.muted) throw misfit(path, "muted", "false on a still image", true);
}

void media_item_fits_its_file(std::string_view path, const MediaItemRef& use, const MediaItem& file) {
  if (file.kind == MediaKind::Image) return check_still(path, use);
  // A file that has not been probed yet takes any points.
  if (file.duration_ns == 0) return;
  // An empty out point compares as less than any value, so it passes and is not dereferenced. With
  // a duration of 10 s, an out point of 10 s is allowed but an in point of 10 s is not.
  if (use.out_point_ns > file.duration_ns) {
    throw misfit(path, "out_point_ns", fmt::format("at most the file's duration {}", file.duration_ns),
                 *use.out_point_ns);
  }
  if (use.in_point_ns >= file.duration_ns) {
    throw misfit(path, "in_point_ns", fmt::format("before the file's duration {}", file.duration_ns),
                 use.in_point_ns);
  }
}

}  // namespace

CatalogueRows catalogue_rows_in(qlm_store::Db& db, const std::set<MediaId>& ids) {
  CatalogueRows rows;
  for (const MediaId id : ids) {
    try {
      rows.emplace(id, qlm_store::media::get_listed(db, id));
    } catch (const qlm_store::StoreError& error) {
      // Only a missing row is passed over; any other store error ends the whole lookup.
      if (!error.is_not_found()) throw;
    }
  }
  return rows;
}

void check_new_media_items(qlm_store::Db& db, const Playlist& before, const Playlist& after) {
  std::vector<const PlaylistItem*> excuses = before.flatten();
  const Document changed = after;
  for (const auto& [path, item] : media_items(changed)) {
    const auto excuse = std::ranges::find_if(excuses, [&](const PlaylistItem* old) { return *old == *item; });
    if (excuse != excuses.end()) {
      // An excuse is used up once. If one old misfit is duplicated, the first copy passes and the
      // second is checked.
      excuses.erase(excuse);
      continue;
    }
    const MediaItemRef& use = *item->as<MediaItemRef>();
    check_settings(path, use);
    // The map holds one row or none. For a file that is not in the catalogue, only the item's own
    // settings are checked.
    for (const auto& [id, row] : catalogue_rows_in(db, {use.media})) media_item_fits_its_file(path, use, row.item);
  }
}

void media_items_hold(qlm_store::Db& db, const Playlist& before, const Playlist& after,
                      std::string_view request_name) {
  try {
    // Store errors are not caught here and reach the caller unchanged.
    check_new_media_items(db, before, after);
  } catch (const EditError& error) {
    throw CommandError::invalid_arg(fmt::format("{} refused at {}", request_name, error.what()));
  }
}

}  // namespace qlm_ffi

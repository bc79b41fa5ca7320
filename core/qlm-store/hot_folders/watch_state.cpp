/*
 * Keeps the catalogue in step with the watched folders. Events, walks of the disk and second looks
 * from tick lead a file through observe to the debouncer and, once it has settled, to catalogue. A
 * path that is gone is either held in lost_, so that a file turning up elsewhere can take over its
 * row and id, or has its rows marked missing and a request queued in relinks_. Waits end only
 * inside tick, so it has to be called even when no more events come.
 */
#include "core/qlm-store/hot_folders/watch_state.h"

#include <algorithm>

#include "core/qlm-base/saturating.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-base/text/utf8.h"
#include "core/qlm-store/hot_folders/hot_folders.h"
#include "core/qlm-store/hot_folders/row_updates.h"
#include "core/qlm-store/media/media_files.h"

namespace qlm_store::hot_folders {
namespace {

using media::passing_over_failure;
using qlm_domain::MediaId;

// Bounds the recursion of walk: depths 0 to 64 are walked and 65 is not.
constexpr int max_depth = 64;

// Saturating, because a path can be held during a tick at a time later than the one the tick
// started with. That counts as no wait, where plain unsigned subtraction would wrap to a huge one.
// A path lost at 1 s is due at exactly 4 s.
bool is_due(std::uint64_t since, std::uint64_t now) { return qlm_base::saturating_sub(now, since) >= WatchState::hold_ns; }

// A folder counts whatever it is called, as long as a hint can spell it.
bool matters(std::string_view path, bool is_directory) { return is_directory ? qlm_base::is_valid_utf8(path) : !ignored(path); }

void announce_folder(StoreEvents& events, HotFolderId id) { events.library_changed(LibraryKind::HotFolder, {&id.value, 1}); }

}  // namespace

bool ignored(std::string_view path) {
  if (!qlm_base::is_valid_utf8(path)) return true;
  // Only the last component counts, so media/.New/one.mp3 is not ignored for its folder's sake.
  // Without a slash, npos + 1 wraps to 0 and the whole path is the name.
  const std::string name = qlm_base::to_ascii_lower(path.substr(path.rfind('/') + 1));
  return name.empty() || name.starts_with('.') || name.starts_with("~$") || name.ends_with(".tmp") ||
         name.ends_with(".part") || name == "thumbs.db";
}

WatchState::WatchState(Library library, JobRunner& jobs, SharedStoreEvents events, std::function<std::uint64_t()> now_ns)
    : library_(std::move(library)),
      events_(std::move(events)),
      upkeep_(library_, jobs, events_),
      now_ns_(std::move(now_ns)),
      db_(library_.connect()),
      folder_events_(library_.root()) {
  for (HotFolder& folder : list(db_)) {
    // The sidecar may have been written by hand.
    folder.hint = media::try_path_hint(library_, library_.root() / folder.hint).value_or("");
    // A hint that could not be normalised is empty by now, and its folder is left out.
    if (!folder.hint.empty()) watched_.push_back(std::move(folder));
  }
  // The list is complete before the first walk, because nested folders are told apart by looking
  // through it.
  for (const HotFolder& folder : watched_) walk(folder.hint);
}

HotFolderId WatchState::add_folder(std::string_view requested, bool recursive) {
  const std::string hint = normalize_hint(library_, requested);
  // A folder that cannot be watched throws here, before its row is written or watched_ changes.
  with_files([&] { folder_events_.watch(hint); });
  const HotFolderId id = upsert_row(library_, db_, hint, recursive);
  // The hint may be in the list already, perhaps with another recursive flag, and must not stand
  // there twice.
  std::erase_if(watched_, [&](const HotFolder& folder) { return folder.hint == hint; });
  watched_.push_back({id, hint, recursive});
  // A folder that was recursive and no longer is leaves watches on subfolders behind.
  drop_unneeded_watches();
  walk(hint);
  announce_folder(*events_, id);
  return id;
}

bool WatchState::remove_folder(HotFolderId id) {
  const auto removed = disable(library_, db_, id);
  if (!removed) return false;
  std::erase_if(watched_, [&](const HotFolder& folder) { return folder.id == id; });
  drop_unneeded_watches();
  for (const std::string& path : debouncer_.pending()) {
    // Paths that another folder still covers stay pending, such as those in media/Loops when media
    // is watched as well.
    if (!folder_of(watched_, path)) debouncer_.clear_under(path);
  }
  std::erase_if(being_written_, [&](const std::string& path) { return !folder_of(watched_, path); });
  // Rows of a folder that is still on the disk keep their status, although it is no longer
  // watched.
  if (std::error_code unexaminable; !exists(library_.root() / removed->hint, unexaminable)) {
    media::announce(*events_, mark_folder_missing(db_, id));
  }
  announce_folder(*events_, id);
  return true;
}

std::vector<HotFolderStatus> WatchState::list_folders() {
  std::vector<HotFolderStatus> listed;
  for (HotFolder& folder : list(db_)) {
    const auto watched = std::ranges::find(watched_, folder.id, &HotFolder::id);
    listed.push_back({std::move(folder), watched != watched_.end() && folder_events_.is_watching(watched->hint)});
  }
  return listed;
}

void WatchState::handle(const EventBatch& batch) {
  const std::uint64_t now = now_ns_();
  // The close that ends a write may be among the events lost.
  if (batch.overflowed) being_written_.clear();
  // The marks are updated for the whole batch first. The next loop may walk into a folder and
  // observe files whose own entries come later in the map, and observe relies on these marks.
  for (const auto& [path, touched] : batch.touched) {
    // Without a value the batch says nothing about a writer, and the earlier mark stands.
    if (!touched.being_written) continue;
    if (*touched.being_written) {
      being_written_.insert(path);
    } else {
      being_written_.erase(path);
    }
  }
  for (const auto& [path, touched] : batch.touched) {
    if (!matters(path, touched.is_directory)) continue;
    // Only a path that went by a rename is held. A plain deletion goes to on_changed, which marks
    // its rows at once.
    if (touched.renamed && !media::is_present(library_.root() / path)) {
      // An entry already there keeps its time, so further events do not prolong the hold.
      lost_.try_emplace(path, now);
    } else {
      on_changed(path, now);
    }
  }
  for (const auto& [from, to] : batch.renames) {
    // The loop above has to run first, since it enters the source in lost_. The target must be
    // among the touched paths too, or at() throws.
    if (lost_.contains(from) && matters(to, batch.touched.at(to).is_directory)) on_renamed(from, to);
  }
  if (batch.overflowed) walk_everything();
}

void WatchState::tick(const std::stop_token& stop) {
  const std::uint64_t now = now_ns_();
  // Settled files go first, so that one that moved claims its row before the row is given up.
  for (const std::string& path : debouncer_.pending()) {
    if (stop.stop_requested()) return;
    look_again_at(path);
  }
  // Goes through a copy, because the body erases from lost_.
  for (const auto& [path, lost_at] : std::map(lost_)) {
    if (!is_due(lost_at, now)) continue;
    // Must come before on_changed, which leaves the rows of a path alone while it is held.
    lost_.erase(path);
    // Passing the time of the loss means that the relink has waited long enough already, so it is
    // asked for at the end of this tick.
    on_changed(path, lost_at);
  }
  ask_for_relinks(now);
}

// Watching comes before listing, so that a file is seen one way or the other.
void WatchState::walk(const std::string& directory, int depth) {
  if (depth > max_depth) return;
  // Guarded apart from the listing, so that a folder that cannot be watched still has its files
  // taken in.
  passing_over_failure([&] { folder_events_.watch(directory); });
  passing_over_failure([&] {
    for (const std::string& name : qlm_base::list_directory(library_.root() / directory)) {
      const std::string path = directory + '/' + name;
      const auto info = qlm_base::link_info(library_.root() / path);
      if (!info || !matters(path, info->is_directory())) continue;
      if (info->is_directory() && watches_inside(path)) walk(path, depth + 1);
      if (info->is_regular()) observe(path, info->size);
    }
  });
}

// After lost events. Rows without a file are held, so that those that only moved keep their ids.
void WatchState::walk_everything() {
  for (const HotFolder& folder : watched_) {
    passing_over_failure([&] {
      for (const PlacedRow& row : present_rows_under(db_, folder.hint)) {
        if (!media::is_present(library_.root() / row.hint)) lost_.try_emplace(row.hint, now_ns_());
      }
    });
    walk(folder.hint);
  }
}

void WatchState::drop_unneeded_watches() {
  folder_events_.unwatch_if([this](const std::string& directory) { return !watches_inside(directory); });
}

bool WatchState::watches_inside(const std::string& directory) const {
  return std::ranges::any_of(watched_, [&](const HotFolder& folder) {
    // A folder that is not recursive needs a watch on itself alone: Shallow, but not Shallow/deep.
    return folder.recursive ? media::is_at_or_under(directory, folder.hint) : directory == folder.hint;
  });
}

void WatchState::on_appeared(const std::string& path) {
  passing_over_failure([&] {
    const auto info = qlm_base::link_info(library_.root() / path);
    // Files may have landed in a new folder before it could be watched.
    if (info && info->is_directory() && watches_inside(path)) walk(path);
    if (info && info->is_regular() && folder_of(watched_, path)) observe(path, info->size);
  });
}

// The disk says whether the path came or went.
void WatchState::on_changed(const std::string& path, std::uint64_t seen_at) {
  if (media::is_present(library_.root() / path)) return on_appeared(path);
  // The path may have been a folder, so whatever was pending or being written beneath it is
  // forgotten too.
  debouncer_.clear_under(path);
  std::erase_if(being_written_, [&](const std::string& file) { return media::is_at_or_under(file, path); });
  if (lost_.contains(path)) return;
  passing_over_failure([&] {
    std::vector<MediaId> marked;
    for (PlacedRow& row : mark_removed_by_hint(db_, path)) {
      marked.push_back(row.id);
      // Replaces an earlier request for the same row, whose wait then starts again from this loss.
      relinks_[row.id] = {std::move(row.hint), seen_at};
    }
    media::announce(*events_, marked);
  });
}

void WatchState::on_renamed(const std::string& from, const std::string& to) {
  lost_.erase(from);
  // A writer keeps its file open across a rename, so the mark has to follow the file to its new
  // name.
  if (being_written_.erase(from) != 0) being_written_.insert(to);
  const auto folder = folder_of(watched_, to);
  // A target outside the watched folders makes this a removal. The hold was lifted above, so
  // on_changed can mark the rows.
  if (!folder) return on_changed(from, now_ns_());
  debouncer_.clear_under(from);
  passing_over_failure([&] { media::announce(*events_, mark_renamed_rows(db_, from, to, *folder)); });
}

void WatchState::observe(const std::string& path, std::uint64_t size) {
  // Whether a writer has the file open is passed along, so that a copy that stalls is not taken
  // for a finished one.
  if (debouncer_.observe_at(path, size, now_ns_(), being_written_.contains(path))) {
    passing_over_failure([&] { catalogue(path); });
  }
}

void WatchState::catalogue(const std::string& path) {
  const auto outcome = media::add(library_, db_, library_.root() / path, folder_of(watched_, path));
  if (!outcome) return;
  if (outcome->as == media::Catalogued::As::Added) {
    media::announce(*events_, outcome->id);
    // Not High: a whole album dropped in would keep every cue waiting behind its thumbnails.
    upkeep_.thumbnail(outcome->id, Priority::Low);
    upkeep_.hash_media(outcome->id);
    return;
  }

  const qlm_domain::MediaItem row = media::get(db_, outcome->id);
  if (row.ref.path_hint != path) {
    // Unless the row's own file has just vanished, this is only a further copy.
    if (!lost_.contains(row.ref.path_hint)) return;
    // From here it is an ordinary rename, which keeps the row's id and ends the hold on the old
    // path.
    on_renamed(row.ref.path_hint, path);
  }
  // The row was read before the rename above, so this is the status it had until then.
  if (row.status == qlm_domain::MediaStatus::Missing) upkeep_.hash_media(row.id);
}

void WatchState::look_again_at(const std::string& path) {
  passing_over_failure([&] {
    const auto info = qlm_base::file_info(library_.root() / path);
    // A file that has gone quiet sends no more events, so this repeated look is what lets it
    // settle.
    if (info && info->is_regular()) return observe(path, info->size);
    debouncer_.clear_under(path);
    // The event for this loss may still be on its way and turn out to be a rename, so the path is
    // held and not marked.
    if (!info) lost_.try_emplace(path, now_ns_());
  });
}

void WatchState::ask_for_relinks(std::uint64_t now) {
  std::erase_if(relinks_, [&](const auto& entry) {
    const auto& [id, pending] = entry;
    if (!is_due(pending.seen_at, now)) return false;
    passing_over_failure([&] {
      if (is_still_missing(db_, {id, pending.hint})) events_->media(MediaRelinkNeeded{id, pending.hint});
    });
    // A due entry goes whether or not the check succeeded, so one loss is asked about at most
    // once.
    return true;
  });
}

}  // namespace qlm_store::hot_folders

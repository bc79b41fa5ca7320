/*
 * Resolves playlists and stage themes from the library, loads the fonts they need and queues them
 * as orders for the live engine. A runner's first load goes through load_live, which records the
 * holder. Later edits find the holders from that record and send a FollowPlaylist order instead.
 * Each handover holds handover_lock from before its stamps are taken until its order is queued, so
 * an older copy cannot overtake a newer one. The edit paths log their failures, while load_live
 * throws to its caller.
 */
#include "core/qlm-ffi/dispatch/live/handover.h"

#include <fmt/format.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "core/qlm-ffi/dispatch/live/kept_resolutions.h"
#include "core/qlm-ffi/dispatch/live/live_call.h"
#include "core/qlm-ffi/dispatch/live/services.h"
#include "core/qlm-ffi/dispatch/media_fit.h"
#include "core/qlm-ffi/dispatch/resolver.h"

namespace qlm_ffi {
namespace {

using namespace qlm_live;
using qlm_store::DocKind;
using qlm_store::DocumentKey;
using qlm_store::key_of;

struct LiveCopy {
  SharedPlaylist playlist;
  std::set<ThemeId> themes_read;
};

LiveCopy resolve_for_live(LiveDispatcher& core, PlaylistId id, ResolutionStamps stamps) {
  const LibraryView view(core);
  auto playlist = resolve_and_keep(core, view, *view.resolver.playlist(id), stamps);
  // The themes are asked for after the resolution has run, on the same resolver, so that they
  // belong to this copy.
  return {std::move(playlist), view.resolver.themes_read()};
}

// Sends a copy in an `Order`. The caller holds the handover lock, and took `stamps` before it resolved.
template <typename Order>
void send_copy(LiveDispatcher& core, const LiveCopy& copy, ResolutionStamps stamps,
               const std::vector<Runner>& runners) {
  LiveServices& live = core.live();
  // Fonts come before the order, because the live thread may use the playlist as soon as it is
  // queued.
  live.fonts.load_for(*copy.playlist);
  if (const auto sent = live.engine.sender().send(Order{copy.playlist}); !sent) {
    throw live_failure("load a resolved playlist", sent.error());
  }
  const StageThemes::Handover handover{stamps.theme_edits};
  // Reached only once the order was queued. A failed send throws above, so stage_themes is not
  // told of a handover that did not happen.
  for (const Runner runner : runners) live.stage_themes.handed(runner, handover, copy.themes_read);
}

// Resolves the playlist and sends it in an `Order`. The caller holds the handover lock.
template <typename Order>
SharedPlaylist hand_over(LiveDispatcher& core, PlaylistId id, const std::vector<Runner>& runners) {
  // One set of stamps serves twice: it marks the resolution that is kept, and its theme_edits
  // tells stage_themes how recent the handed copy is.
  const ResolutionStamps stamps = stamps_now(core);
  const LiveCopy copy = resolve_for_live(core, id, stamps);
  send_copy<Order>(core, copy, stamps, runners);
  return copy.playlist;
}

// The runners that hold a playlist. The caller holds the handover lock.
std::vector<Runner> holders_of(LiveDispatcher& core, PlaylistId playlist) {
  std::vector<Runner> holders;
  for (const Runner runner : {Runner::Service, Runner::Announcement}) {
    // The null id is ruled out first, because an idle runner also holds the null id and would
    // otherwise count as a holder.
    if (playlist && core.live().playlists.lock()->held_by(runner) == playlist) holders.push_back(runner);
  }
  return holders;
}

void warn_unfollowed(LiveDispatcher& core, PlaylistId playlist, const qlm_base::Error& error) {
  core.log().warn("playlist",
                  fmt::format("playlist {} was edited while live but the runner could not be handed the "
                              "edit, so it runs the previous copy until the playlist is loaded again: {}",
                              playlist, error.what()));
}

std::vector<PlaylistId> held_playlists(LiveDispatcher& core) {
  const auto [service, announcements] = core.live().playlists.copy();
  std::vector<PlaylistId> held;
  if (service) held.push_back(service);
  // A playlist held by both runners is listed once, so it is resolved once and sent with both
  // runners as its holders.
  if (announcements && announcements != service) held.push_back(announcements);
  return held;
}

command::LoadStageTheme resolve_stage_theme(LiveDispatcher& core, ThemeId theme) {
  const LibraryView view(core);
  command::LoadStageTheme order{theme,
                                std::make_shared<const ResolvedTheme>(view.resolver.stage_theme(theme))};
  // Only a media background needs the catalogue. If the media has no row there, the kind stays
  // unset and the theme is still sent.
  if (const auto* file = std::get_if<MediaContent>(&order.resolved->background)) {
    const CatalogueRows rows = catalogue_rows_in(*view.db, {file->media});
    if (!rows.empty()) order.background_media_kind = rows.begin()->second.item.kind;
  }
  return order;
}

}  // namespace

SharedPlaylist load_live(LiveDispatcher& core, Runner runner, PlaylistId playlist) {
  LiveServices& live = core.live();
  const std::scoped_lock in_order(live.handover_lock);
  SharedPlaylist resolved;
  if (runner == Runner::Announcement) {
    resolved = hand_over<command::LoadAnnouncementPlaylist>(core, playlist, {runner});
  } else if (live.playlists.copy().service) {
    resolved = hand_over<command::LoadPlaylist>(core, playlist, {runner});
  } else {
    resolved = hand_over<command::GoLive>(core, playlist, {runner});
  }
  // Recorded last, so that when the handover throws, the record still names the playlist the
  // runner had before.
  live.playlists.lock()->held_by(runner) = playlist;
  return resolved;
}

void forget_live(LiveDispatcher& core, Runner runner) {
  LiveServices& live = core.live();
  const std::scoped_lock in_order(live.handover_lock);
  live.playlists.lock()->held_by(runner) = {};
  live.stage_themes.handed(runner, {}, {});
}

void follow_live(LiveDispatcher& core, PlaylistId playlist) {
  const std::scoped_lock in_order(core.live().handover_lock);
  const std::vector<Runner> holders = holders_of(core, playlist);
  if (holders.empty()) return;
  try {
    hand_over<command::FollowPlaylist>(core, playlist, holders);
  } catch (const qlm_base::Error& error) {
    warn_unfollowed(core, playlist, error);
  }
}

namespace {

// Published only when `published`.
void follow_edit_in(LiveDispatcher& core, PlaylistId playlist, DocumentKey document, bool published) {
  // The holders are looked up under the lock, because a runner may have changed playlist since
  // follow_edit made its list.
  const std::scoped_lock in_order(core.live().handover_lock);
  std::vector<Runner> holders = holders_of(core, playlist);
  const ResolutionStamps stamps = stamps_now(core);
  LiveCopy copy;
  bool read = false;
  try {
    const LibraryView view(core);
    const auto list = view.resolver.playlist(playlist);
    read = true;
    // A runner is handed a playlist again only when it names the document; one that cannot be read
    // could not be handed over either.
    if (!named_documents(*list).contains(document)) holders.clear();
    // A held playlist that was never published and does not name the document needs nothing, so
    // the costly resolution is skipped.
    if (!published && holders.empty()) return;
    // Braced values are evaluated left to right, so the themes are read after the resolution.
    // Passing the document lets items that do not name it be reused.
    copy = {resolve_and_keep(core, view, *list, stamps, document), view.resolver.themes_read()};
    if (published) republish_resolved(core, *copy.playlist);
  } catch (const qlm_base::Error& error) {
    if (published) forget_unresolved(core, playlist, error);
    // The holders are trusted here only if the playlist was read, since otherwise it is unknown
    // whether it names the document.
    if (read && !holders.empty()) warn_unfollowed(core, playlist, error);
    return;
  }
  if (holders.empty()) return;
  // Sending has its own handler, because by now the resolution has been published and must not be
  // forgotten when only the runner failed to get it.
  try {
    send_copy<command::FollowPlaylist>(core, copy, stamps, holders);
  } catch (const qlm_base::Error& error) {
    warn_unfollowed(core, playlist, error);
  }
}

}  // namespace

void follow_edit(LiveDispatcher& core, DocumentKey document) {
  // Playlists are searched for these three kinds only, the same ones that named_documents
  // collects.
  if (document.kind != DocKind::Song && document.kind != DocKind::Show && document.kind != DocKind::Passage)
    return;
  const std::vector<PlaylistId> published = core.live().resolutions.naming(document);
  std::vector<PlaylistId> playlists = published;
  // With 7 and 9 published and 9 and 12 held, the list becomes 7, 9, 12. Each is handled once, and
  // 12 is resolved for its runner without being published.
  for (const PlaylistId held : held_playlists(core)) {
    if (std::ranges::find(playlists, held) == playlists.end()) playlists.push_back(held);
  }
  for (const PlaylistId playlist : playlists) {
    follow_edit_in(core, playlist, document, std::ranges::find(published, playlist) != published.end());
  }
}

void follow_live_everywhere(LiveDispatcher& core) {
  for (const PlaylistId playlist : held_playlists(core)) follow_live(core, playlist);
}

void push_stage_theme(LiveDispatcher& core, ThemeId theme) {
  LiveServices& live = core.live();
  const std::scoped_lock in_order(live.handover_lock);
  live.stage_themes.begin_push(theme);
  try {
    // The theme is resolved and its fonts are loaded before the order is moved away. An error in
    // either step is passed to stage_themes through push_failed and goes no further.
    command::LoadStageTheme order = resolve_stage_theme(core, theme);
    live.fonts.load_for_stage(*order.resolved);
    live.engine.sender().send(std::move(order));
  } catch (const qlm_base::Error&) {
    live.stage_themes.push_failed(theme);
  }
}

void push_stage_themes_of(LiveDispatcher& core, std::span<const Output> outputs) {
  std::set<ThemeId> themes;
  for (const Output& output : outputs) {
    // The set drops repeats, so two stage displays with the same theme cause one push. Outputs of
    // other kinds are skipped.
    if (output.kind == OutputKind::Stage) themes.insert(stage_theme_or_default(output.routing.stage_theme));
  }
  for (const ThemeId theme : themes) push_stage_theme(core, theme);
}

void push_edited_stage_themes(LiveDispatcher& core) {
  for (const ThemeId theme : core.live().stage_themes.unpushed()) push_stage_theme(core, theme);
}

// Call this before the take and without the handover lock, which both steps acquire for
// themselves. Only a service take pushes edited stage themes; either runner is then handed its
// playlist again if stage_themes reports it pending.
void prepare_take(LiveDispatcher& core, Runner runner) {
  if (runner == Runner::Service) push_edited_stage_themes(core);
  if (!core.live().stage_themes.is_pending(runner)) return;
  // The id is copied out and the lock on playlists released within this statement, since
  // follow_live locks playlists again. If the runner holds nothing, the id is null and follow_live
  // returns at once.
  const PlaylistId playlist = core.live().playlists.lock()->held_by(runner);
  follow_live(core, playlist);
}

std::set<DocumentKey> named_documents(const Playlist& playlist) {
  std::set<DocumentKey> documents;
  for (const PlaylistItem* item : playlist.flatten()) {
    if (const auto* song = item->as<SongItem>()) documents.insert(key_of(song->song));
    if (const auto* show = item->as<ShowItem>()) documents.insert(key_of(show->show));
    if (const auto* passage = item->as<PassageItem>()) documents.insert(key_of(passage->passage));
  }
  return documents;
}

}  // namespace qlm_ffi

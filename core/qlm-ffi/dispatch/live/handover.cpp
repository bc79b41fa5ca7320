#include "core/qlm-ffi/dispatch/live/handover.h"

#include <fmt/format.h>

#include <mutex>
#include <utility>
#include <vector>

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

LiveCopy resolve_for_live(LiveDispatcher& core, PlaylistId id) {
  const LibraryView view(core);
  auto playlist =
      std::make_shared<const ResolvedPlaylist>(view.resolver.resolve_loaded(*view.resolver.playlist(id)));
  return {std::move(playlist), view.resolver.themes_read()};
}

// Sends the playlist in an `Order`. The caller holds the handover lock.
template <typename Order>
SharedPlaylist hand_over(LiveDispatcher& core, PlaylistId id, const std::vector<Runner>& runners) {
  LiveServices& live = core.live();
  const StageThemes::Handover handover = live.stage_themes.begin_handover();
  const auto [playlist, themes_read] = resolve_for_live(core, id);
  live.fonts.load_for(*playlist);
  if (const auto sent = live.engine.sender().send(Order{playlist}); !sent) {
    throw live_failure("load a resolved playlist", sent.error());
  }
  for (const Runner runner : runners) live.stage_themes.handed(runner, handover, themes_read);
  return playlist;
}

std::vector<PlaylistId> held_playlists(LiveDispatcher& core) {
  const auto [service, announcements] = core.live().playlists.copy();
  std::vector<PlaylistId> held;
  if (service) held.push_back(service);
  if (announcements && announcements != service) held.push_back(announcements);
  return held;
}

// One that cannot be read could not be handed over either.
bool names(LiveDispatcher& core, PlaylistId playlist, DocumentKey document) {
  try {
    return named_documents(*LibraryView(core).resolver.playlist(playlist)).contains(document);
  } catch (const qlm_base::Error&) {
    return false;
  }
}

command::LoadStageTheme resolve_stage_theme(LiveDispatcher& core, ThemeId theme) {
  const LibraryView view(core);
  command::LoadStageTheme order{theme,
                                std::make_shared<const ResolvedTheme>(view.resolver.stage_theme(theme))};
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
  std::vector<Runner> holders;
  for (const Runner runner : {Runner::Service, Runner::Announcement}) {
    if (playlist && core.live().playlists.lock()->held_by(runner) == playlist) holders.push_back(runner);
  }
  if (holders.empty()) return;
  try {
    hand_over<command::FollowPlaylist>(core, playlist, holders);
  } catch (const qlm_base::Error& error) {
    core.log().warn("playlist",
                    fmt::format("playlist {} was edited while live but the runner could not be handed the "
                                "edit, so it runs the previous copy until the playlist is loaded again: {}",
                                playlist, error.what()));
  }
}

void follow_live_naming(LiveDispatcher& core, DocumentKey document) {
  if (document.kind != DocKind::Song && document.kind != DocKind::Show && document.kind != DocKind::Passage)
    return;
  for (const PlaylistId playlist : held_playlists(core)) {
    if (names(core, playlist, document)) follow_live(core, playlist);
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
    if (output.kind == OutputKind::Stage) themes.insert(stage_theme_or_default(output.routing.stage_theme));
  }
  for (const ThemeId theme : themes) push_stage_theme(core, theme);
}

void push_edited_stage_themes(LiveDispatcher& core) {
  for (const ThemeId theme : core.live().stage_themes.unpushed()) push_stage_theme(core, theme);
}

void prepare_take(LiveDispatcher& core, Runner runner) {
  if (runner == Runner::Service) push_edited_stage_themes(core);
  if (!core.live().stage_themes.is_pending(runner)) return;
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

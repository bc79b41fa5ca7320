// Putting a whole playlist on air, as the service or as the announcement roll, and taking it off.
#include "core/qlm-base/clock.h"
#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-ffi/dispatch/live/handover.h"
#include "core/qlm-ffi/dispatch/live/live_call.h"
#include "core/qlm-ffi/dispatch/live/routes.h"
#include "core/qlm-ffi/dispatch/refusals.h"
#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-store/queries/songs.h"

namespace qlm_ffi {
namespace {

using namespace qlm_live;

// A stop that is late still runs, so the playlist is let go of in that case too.
void stop_runner(LiveDispatcher& core, Runner runner, LiveCommand stop) {
  try {
    applied(core, std::move(stop));
  } catch (const qlm_base::Error& error) {
    // A stop that fails with some other kind of error skips this, so the playlist stays held. The
    // caller sees the error in both cases.
    if (error.kind() == ErrorKind::pending) forget_live(core, runner);
    throw;
  }
  forget_live(core, runner);
}

// Items that are not songs are passed over, and a song that stands in the playlist twice is listed
// twice. The whole list goes to the store in one call with a single time, in seconds.
void mark_songs_used(LiveDispatcher& core, const ResolvedPlaylist& playlist) {
  std::vector<SongId> songs;
  for (const ResolvedItem& item : playlist.items) {
    if (const auto* song = item.source.as<SongItem>()) songs.push_back(song->song);
  }
  qlm_store::songs::mark_songs_used(*core.db(), songs, qlm_base::unix_seconds());
}

pb::SetLivePlaylistResponse set_live_playlist(LiveDispatcher& core,
                                              const pb::SetLivePlaylistRequest& request) {
  // This comes before the check for an empty id, so it runs for a stop as well as for a start.
  push_edited_stage_themes(core);
  const PlaylistId playlist{request.playlist()};
  // An empty id is how a client takes the service off air.
  if (!playlist) {
    stop_runner(core, Runner::Service, command::SetLivePlaylist{});
    return {};
  }
  const SharedPlaylist resolved = load_live(core, Runner::Service, playlist);
  // The songs are marked after the load, so a playlist that fails to load leaves them unmarked.
  mark_songs_used(core, *resolved);
  return touching<pb::SetLivePlaylistResponse>(playlist);
}

pb::SetAnnouncementPlaylistResponse set_announcement_playlist(
    LiveDispatcher& core, const pb::SetAnnouncementPlaylistRequest& request) {
  // One order serves both ways: with a playlist it starts the roll, and without one it is itself
  // the stop that `stop_runner` sends.
  const command::SetAnnouncementPlaylist order{PlaylistId{request.playlist()}, request.auto_advance_ms(),
                                               request.looping()};
  if (!order.playlist) {
    stop_runner(core, Runner::Announcement, order);
    return {};
  }
  // The order goes ahead of the load, so if it is refused, `load_live` is not reached.
  applied(core, order);
  load_live(core, Runner::Announcement, order.playlist);
  return touching<pb::SetAnnouncementPlaylistResponse>(order.playlist);
}

pb::AnnouncementNextResponse announcement_next(LiveDispatcher& core, const pb::AnnouncementNextRequest&) {
  prepare_take(core, Runner::Announcement);
  applied(core, command::AnnouncementNext{});
  return {};
}

pb::AnnouncementStopResponse announcement_stop(LiveDispatcher& core, const pb::AnnouncementStopRequest&) {
  // Going through `stop_runner` lets go of the announcement playlist too, just as an order with no
  // playlist does.
  stop_runner(core, Runner::Announcement, command::AnnouncementStop{});
  return {};
}

}  // namespace

void add_going_live_routes(Router& router) {
  router.add(set_live_playlist);
  router.add(set_announcement_playlist);
  router.add(announcement_next);
  router.add(announcement_stop);
}

}  // namespace qlm_ffi

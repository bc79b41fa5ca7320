// Church sync's settings: the model that asks the core's church sync where it stands, beside the
// phones model whose notice it shares, and the Church sync pane of the settings drawer.
#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>

#include "app/settings/church_sync_pane.h"
#include "app/shell/window/settings_overlay.h"
#include "app/shell/wiring/wiring.h"
#include "models/live/live_model.h"
#include "models/phones/church_sync_model.h"
#include "models/phones/gathering_review_model.h"
#include "models/phones/phones_settings_model.h"
#include "models/settings/follow_along/follow_along_model.h"

namespace qlm::wiring {

// The phones and live models must exist already, since both are dereferenced here. The sync model
// comes before the gathering review, which is built on it.
void buildChurchSync(Application& app) {
  Models& models = app.models;
  models.churchSync = app.own<ChurchSyncModel>(app.core, models.phones->notice);
  ChurchSyncModel& sync = *models.churchSync;
  LiveModel& live = *models.live;
  sync.copyText = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
  sync.showToast = [&live](const QString& name, const QString& link) {
    live.toast.show({.name = name, .action = link});
  };
  // Runs after every applied live state, and writes only when the answer differs from the one
  // held.
  live.stateApplied.connect(&sync, [&sync, &live] {
    const bool onWall = live.state.isServiceOnWall();
    if (sync.isLive() != onWall) sync.isLive = onWall;
  });
  sync.refreshSync();
  models.gatheringReview = app.own<GatheringReviewModel>(app.core, sync);
  // The pointer itself is copied into the callback, so it does not depend on this function's
  // locals.
  sync.onPullEnded = [review = models.gatheringReview] { review->refreshChanges(); };

  // These callbacks read the live model when they are called, so the follow along model sees the
  // playlist and catalogue as they are then, not as they were at launch.
  FollowAlongModel::Callbacks callbacks{
      .openPlaylist = [&live]() -> std::optional<FollowAlongModel::OpenPlaylist> {
        // With no playlist open there is no id or name to give, and the answer is empty.
        if (!live.playlist.isOpen()) return std::nullopt;
        return FollowAlongModel::OpenPlaylist{live.playlist.playlistId(),
                                              live.catalogue.currentPlaylistName()};
      },
      .playlists =
          [&live] {
            std::vector<pb::ListPlaylistsResponse::PlaylistSummary> summaries;
            for (const auto& playlist : live.catalogue.playlists()) {
              // The reference is used up before the next summary is added, so it doesn't matter
              // that growing the vector may move its elements.
              auto& summary = summaries.emplace_back();
              summary.set_playlist(playlist.playlist);
              summary.set_name(playlist.name.toStdString());
              summary.set_service_date(playlist.serviceDate);
            }
            return summaries;
          },
      .insertAtTop =
          [&live](std::uint64_t show) { return live.editor.addShow(show, ServiceDropPosition::above(0)); },
      .now = [] { return QDateTime::currentSecsSinceEpoch(); }};
  models.followAlong = app.own<FollowAlongModel>(app.core, std::move(callbacks), &live.toast);
}

// Runs after the build step, whose three models it dereferences, and once the settings overlay
// exists to take the pane.
void mountChurchSync(Application& app) {
  PhonesSettingsModel& phones = *app.models.phones;
  app.panes.settings->addPane(churchSyncPane(*app.models.churchSync, *app.models.gatheringReview,
                                             *app.models.followAlong, phones.notice));
}

}  // namespace qlm::wiring

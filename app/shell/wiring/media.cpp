/*
 * Creates the media deck, the thumbnail loader, the optimizer and the playability checker and
 * joins them to the live model, which has to exist first. New imports and changed media make the
 * checker look again, and the videos it offers for optimizing go on to the optimizer. Its notices
 * share the live model's toast.
 */
#include "app/shell/wiring/wiring.h"
#include "models/live/live_model.h"
#include "models/media/media_deck_model.h"
#include "models/media/media_optimizer.h"
#include "models/media/media_thumbnail_loader.h"
#include "models/media/playability_checker.h"
#include "platform/log.h"
#include "platform/strings.h"

namespace qlm::wiring {
namespace {

std::optional<QString> cacheFolder(CoreClient& core) {
  // Without a cache folder the loader still works, but decodes the originals.
  if (const auto answer = core.ask<pb::GetCacheDirRequest>()) return qs(answer->cache_dir());
  logWarning("GetCacheDir failed; media thumbnails will decode originals");
  return std::nullopt;
}

}  // namespace

void buildMedia(Application& app) {
  LiveModel& live = *app.models.live;
  auto* deck = app.models.mediaDeck = app.own<MediaDeckModel>(app.core);
  auto* thumbnails = app.models.mediaThumbnails =
      app.own<MediaThumbnailLoader>(app.libraryRoot, cacheFolder(app.core));
  auto* optimizer = app.models.optimizer = app.own<MediaOptimizer>(app.core);
  auto* checker = app.models.playability = app.own<PlayabilityChecker>(app.core);
  deck->toast = optimizer->toast = checker->toast = &live.toast;
  checker->onOptimize = [optimizer](const auto& videos) { optimizer->optimizeAll(videos); };

  live.imports.mediaImported.connect(checker, [checker] { checker->checkNew(); });
  live.mediaChanged.connect(checker, [checker, thumbnails] {
    // Old thumbnails go first, as the files behind them may have changed.
    thumbnails->forget();
    checker->checkNew();
  });
  checker->checkAtLaunch();
}

}  // namespace qlm::wiring

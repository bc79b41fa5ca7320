#include "core/qlm-ffi/dispatch/media/services.h"

#include "core/qlm-base/log.h"
#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-packs/setup.h"
#include "core/qlm-store/library/library.h"
#include "core/qlm-store/media/trash/trash.h"
#include "core/qlm-store/media/video/optimize.h"

namespace qlm_ffi {

using namespace qlm_store;

namespace {

// The converter this computer has, or the build's pinned download, kept beside the optimized copies.
std::unique_ptr<const Helper> converter_for(LiveDispatcher& core) {
  qlm_packs::helper::Downloaded download(core.packs_setup().converter, std::nullopt);
  // Older versions and the downloads of ended processes go while the library opens.
  download.sweep(core.library().install_dir());
  return std::make_unique<InstalledFfmpeg>(std::move(download), core.library().install_dir());
}

}  // namespace

MediaServices::MediaServices(LiveDispatcher& core)
    : upkeep(core.library(), core.io_pool(), core.store_events()), helper(converter_for(core)) {
  media::passing_over_failure([&] { optimize::sweep(core.library(), *core.db()); });
  media::passing_over_failure([&] {
    media::announce(*core.store_events(), media::put_back_unfinished_trashing(core.library(), *core.db()));
  });
  upkeep.resume_backlog(*core.db());
  try {
    hot_folders = std::make_unique<hot_folders::HotFolderWatcher>(core.library(), core.io_pool(), core.store_events());
  } catch (const qlm_base::Error& error) {
    core.log().warn("hot_folders", error.what());
  }
}

void MediaServices::stop() {
  hot_folders.reset();
  conversions.stop_all();
  upkeep.cancel_all();
}

}  // namespace qlm_ffi

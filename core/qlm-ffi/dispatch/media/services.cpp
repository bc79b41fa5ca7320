#include "core/qlm-ffi/dispatch/media/services.h"

#include "core/qlm-base/log.h"
#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-store/media/trash/trash.h"
#include "core/qlm-store/media/video/optimize.h"

namespace qlm_ffi {

using namespace qlm_store;

MediaServices::MediaServices(LiveDispatcher& core) : upkeep(core.library(), core.io_pool(), core.store_events()) {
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

// The media library's background work. The dispatcher owns it; every member may be used from any thread.
#pragma once

#include <memory>

#include "core/qlm-ffi/dispatch/media/convert/conversions.h"
#include "core/qlm-ffi/dispatch/media/convert/helper.h"
#include "core/qlm-store/hot_folders/watcher.h"
#include "core/qlm-store/media/upkeep.h"

namespace qlm_ffi {

class LiveDispatcher;

struct MediaServices {
  // Tidies up after the last run, resumes what it left undone and starts watching the hot folders.
  explicit MediaServices(LiveDispatcher& core);

  // Ends the threads and drops the queued upkeep, so that closing never waits for a large file.
  void stop();

  const qlm_store::media::Upkeep upkeep;
  const std::unique_ptr<const Helper> helper;
  Conversions conversions;
  // Null when the system would not give one; the rest of the library works without.
  std::unique_ptr<qlm_store::hot_folders::HotFolderWatcher> hot_folders;
};

}  // namespace qlm_ffi

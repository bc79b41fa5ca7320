// The running conversions, each on a thread of its own. Any thread, with the index lock not held.
// A conversion writes to its item's record only while the record is still its own attempt.
#pragma once

#include <cstdint>
#include <map>
#include <thread>

#include "core/qlm-base/guarded.h"
#include "core/qlm-domain/media.h"
#include "core/qlm-store/media/video/optimize.h"

namespace qlm_ffi {

class LiveDispatcher;

class Conversions {
 public:
  // Throws std::system_error when the thread cannot be started.
  void start(LiveDispatcher& core, const qlm_domain::MediaItem& video, const qlm_store::optimize::Optimize& started);
  // Returns once the converter has gone, and its partial copy with it.
  void cancel(qlm_domain::MediaId id, std::uint32_t attempt);
  void stop_all() { running_.exchange({}); }

 private:
  struct Running {
    std::uint32_t attempt = 0;
    std::jthread thread;
  };

  qlm_base::Guarded<std::map<qlm_domain::MediaId, Running>> running_;
};

}  // namespace qlm_ffi

// Carries the live engine's timers and outputs into the settings, on the job runner, so that the live
// thread never waits for the disk. The dispatcher stops its jobs before it lets a saver go.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string_view>

#include "core/qlm-live/host.h"
#include "core/qlm-store/settings/settings.h"

namespace qlm_ffi {

class LiveDispatcher;

// Writes successive versions of one part of the settings. Whatever order the jobs run in, the
// last version is the one that stays.
class SettingsSaver {
 public:
  SettingsSaver(LiveDispatcher& core, std::string_view job_kind) : core_(core), job_kind_(job_kind) {}

  void save(std::function<void(qlm_store::Settings&)> change);

 private:
  LiveDispatcher& core_;
  std::string_view job_kind_;
  std::atomic<std::uint64_t> changes_ = 0;
  // Guarded by the index lock.
  std::uint64_t saved_ = 0;
};

class TimerSaver final : public qlm_live::TimerSink {
 public:
  explicit TimerSaver(LiveDispatcher& core) : saver_(core, "save-timers") {}

  void timers_changed(const qlm_live::Timers& timers) override;

 private:
  SettingsSaver saver_;
};

class TopologySaver {
 public:
  explicit TopologySaver(LiveDispatcher& core) : saver_(core, "save-topology") {}

  void topology_changed(const qlm_live::SavedTopology& topology);

 private:
  SettingsSaver saver_;
};

}  // namespace qlm_ffi

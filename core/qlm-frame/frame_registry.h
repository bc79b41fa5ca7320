// Stands between the live engine and the renderer: lends each output's frame at every refresh,
// serves the resources that frames name, and turns present reports into health. One for each core;
// any thread. Lending a frame allocates nothing, and outputs are evaluated in parallel.
//
// Lock order: the registry's lock, then one output's.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "core/include/quillmere.h"
#include "core/qlm-frame/health.h"
#include "core/qlm-frame/resource_table.h"
#include "core/qlm-live/host.h"
#include "core/qlm-live/state/snapshot_slot.h"

namespace qlm_frame {

class OutputSlot;

class FrameRegistry final : public qlm_live::HealthDrain {
 public:
  // Each succeeds once. A snapshot slot is also refused after the first frame, which was empty.
  bool attach_snapshot(std::shared_ptr<const qlm_live::SnapshotSlot> snapshot);
  bool attach_clock(std::shared_ptr<const qlm_live::Clock> clock);

  // The live engine's MediaResources and AtlasPages, and the answer to qlm_resource_get.
  [[nodiscard]] const std::shared_ptr<ResourceTable>& resources() const { return resources_; }

  // A surface without a screen identity shows no configured output: its frames are empty.
  QlmStatus output_register(const QlmOutputInfo& info, std::optional<qlm_domain::ScreenIdentity> screen);
  QlmStatus output_unregister(std::uint64_t output);
  [[nodiscard]] std::vector<std::uint64_t> output_ids() const;

  // Writes `frame` only with QLM_OK.
  QlmStatus frame_acquire(std::uint64_t output, std::uint64_t target_present_ns, const QlmFrame*& frame);
  QlmStatus frame_release(const QlmFrame* frame);
  QlmStatus frame_presented(std::uint64_t output, const Present& present);

  // One event for each configured output; of two surfaces that show it, the worse one speaks.
  void drain_health(qlm_live::EventSink& events) override;

 private:
  [[nodiscard]] std::shared_ptr<OutputSlot> find(std::uint64_t output) const;
  const qlm_live::SnapshotSlot& snapshot_or_empty();

  const std::shared_ptr<ResourceTable> resources_ = std::make_shared<ResourceTable>();

  mutable std::mutex mutex_;
  std::map<std::uint64_t, std::shared_ptr<OutputSlot>> outputs_;
  std::shared_ptr<const qlm_live::SnapshotSlot> snapshot_;
  std::shared_ptr<const qlm_live::Clock> clock_;
};

}  // namespace qlm_frame

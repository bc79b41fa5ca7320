// Fetches the media that the live engine asks for. The live thread only learns what is missing; a job
// finds, decodes and supplies it. The live services own it, and it outlives the job runner's last job.
#pragma once

#include <memory>
#include <optional>
#include <set>

#include "core/qlm-base/guarded.h"
#include "core/qlm-live/host.h"
#include "core/qlm-live/live_sender.h"

namespace qlm_ffi {

class LiveDispatcher;

class LibraryMedia final : public qlm_live::MediaResources {
 public:
  LibraryMedia(LiveDispatcher& core, std::shared_ptr<qlm_live::MediaResources> frames) : core_(core), frames_(std::move(frames)) {}

  // From now on the live engine is told each item's file name, and whether it is missing.
  void attach(qlm_live::LiveSender live) { live_.exchange(std::move(live)); }

  std::vector<qlm_live::MediaDemand> wanted(std::span<const qlm_live::MediaDemand> demand) override;
  void supply(qlm_live::MediaResource resource) override { frames_->supply(std::move(resource)); }

 private:
  void fetch_all(std::span<const qlm_live::MediaDemand> demands);
  [[nodiscard]] qlm_live::MediaResource fetch(const qlm_live::MediaDemand& demand);
  void prepare_to_play(qlm_domain::MediaId media);

  LiveDispatcher& core_;
  const std::shared_ptr<qlm_live::MediaResources> frames_;
  qlm_base::Guarded<std::optional<qlm_live::LiveSender>> live_;
  // Being fetched, so that asking again queues nothing.
  qlm_base::Guarded<std::set<qlm_domain::MediaId>> pending_;
};

}  // namespace qlm_ffi

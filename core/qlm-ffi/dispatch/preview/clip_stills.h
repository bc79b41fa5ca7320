// Stills of video clips, drawn by the renderer's preview backend. It remembers the clips that the
// backend cannot open, so as not to try them again. Any thread; no lock is held while drawing.
#pragma once

#include <memory>
#include <set>

#include "core/qlm-ffi/dispatch/preview/preview_registry.h"
#include "core/qlm-frame/resource_table.h"
#include "core/qlm-store/media/pictures/clip_frames.h"

namespace qlm_ffi {

class ClipStills final : public qlm_store::ClipFrames {
 public:
  ClipStills(std::shared_ptr<const PreviewRegistry> registry,
             std::shared_ptr<qlm_frame::ResourceTable> resources)
      : registry_(std::move(registry)), resources_(std::move(resources)) {}

  std::expected<qlm_base::Image, std::string> frame(qlm_domain::MediaId media,
                                                    const std::filesystem::path& file,
                                                    std::uint64_t position_ns,
                                                    qlm_domain::Dimensions size) override;

  [[nodiscard]] bool was_refused(qlm_domain::MediaId media) const {
    return refusals_.lock()->refused.contains(media);
  }
  // A new backend gets a fresh chance at every clip.
  void forget_refusals();

 private:
  struct Refusals {
    std::set<qlm_domain::MediaId> refused;
    // Counts backends, so that a late refusal by an old one is not held against the new.
    std::uint64_t generation = 0;
  };

  std::shared_ptr<const PreviewRegistry> registry_;
  std::shared_ptr<qlm_frame::ResourceTable> resources_;
  qlm_base::Guarded<Refusals> refusals_;
};

}  // namespace qlm_ffi

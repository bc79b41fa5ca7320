// What the preview handlers share. The dispatcher owns it; each member locks itself.
#pragma once

#include <memory>

#include "core/qlm-ffi/dispatch/preview/cache/preview_cache.h"
#include "core/qlm-ffi/dispatch/preview/clip_stills.h"
#include "core/qlm-ffi/dispatch/preview/preview_registry.h"
#include "core/qlm-store/library/library.h"

namespace qlm_ffi {

// Members are initialised in the order they are declared, and `clip_stills` is built from
// `registry`, so `registry` must stay above it.
struct PreviewServices {
  PreviewServices(const qlm_store::Library& library, std::shared_ptr<qlm_frame::ResourceTable> resources)
      : clip_stills(std::make_shared<ClipStills>(registry, std::move(resources))),
        cache(library.cache_dir() / "previews", qlm_base::LogSink(library.root())) {}

  void register_backend(PreviewBackend backend) {
    // Installed before the refusals are forgotten. The other way round, a clip could be refused
    // again by the old backend in between and stay refused under the new one.
    registry->install(backend);
    clip_stills->forget_refusals();
  }

  const std::shared_ptr<PreviewRegistry> registry = std::make_shared<PreviewRegistry>();
  const std::shared_ptr<ClipStills> clip_stills;
  PreviewCache cache;
};

}  // namespace qlm_ffi

// The media that a scene needs decoded or resident. Pure: any thread.
#pragma once

#include <optional>
#include <vector>

#include "core/qlm-domain/media.h"
#include "core/qlm-live/vocabulary.h"

namespace qlm_live {

struct SceneSnapshot;

struct MediaDemand {
  MediaId media;
  std::optional<MediaKind> kind;

  bool operator==(const MediaDemand&) const = default;
};

// Ordered by file, then by kind with the unknown one last, and without repeats.
[[nodiscard]] std::vector<MediaDemand> media_demand(const SceneSnapshot& scene);

}  // namespace qlm_live

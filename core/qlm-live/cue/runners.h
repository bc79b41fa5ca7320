// Everything that moves through slides: the service, the announcement roll, the plan that waits
// behind a stray song, and a passage being read. Owned by the live thread.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "core/qlm-live/cue/cue_runner.h"

namespace qlm_live {

// A passage on the slide layer, which Next and Previous step through before they move the service.
struct PassageWalk {
  std::shared_ptr<const std::vector<ResolvedSlide>> slides;
  // One for each slide.
  std::vector<ScriptureRef> references;
  std::size_t index = 0;

  [[nodiscard]] bool has_more() const { return index + 1 < slides->size(); }
};

struct Runners {
  CueRunner service = CueRunner::service();
  CueRunner announcement = CueRunner::announcement();
  // The plan, while `service` runs a song that is not on it.
  std::optional<CueRunner> aside;
  std::optional<PassageWalk> walk;

  // Null unless the walk's verse is still on the wall.
  [[nodiscard]] const PassageWalk* showing_walk(const Layers& layers) const {
    return walk && layers[service.layer()].shows((*walk->slides)[walk->index].slide) ? &*walk : nullptr;
  }

  // Null unless the service stands on a song that belongs to no playlist.
  [[nodiscard]] const SongItem* stray_song() const {
    return service.item() != nullptr && !service.playlist().playlist ? service.item()->source.as<SongItem>()
                                                                     : nullptr;
  }

  // Null for a layer that no runner drives.
  [[nodiscard]] const CueRunner* on_layer(LayerKind layer) const {
    if (layer == service.layer()) return &service;
    return layer == announcement.layer() ? &announcement : nullptr;
  }
};

}  // namespace qlm_live

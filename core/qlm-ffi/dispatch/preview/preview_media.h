// The media that a preview draws. Any thread, with none of the dispatcher's locks held. What
// cannot be found or read is left out, never an error.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-live/host.h"

namespace qlm_ffi {

// By poster id, the picture file that stands for a clip.
using Posters = std::map<qlm_domain::MediaId, std::filesystem::path>;

[[nodiscard]] std::optional<qlm_domain::MediaKind> media_kind_of(LiveDispatcher& core,
                                                                 qlm_domain::MediaId media);

// A clip's poster is its thumbnail, which is made now if it is missing.
[[nodiscard]] Posters clip_posters(LiveDispatcher& core, const std::set<qlm_domain::MediaId>& clips);

// A poster, a library item or a logo, ready to lend.
[[nodiscard]] std::optional<qlm_live::MediaResource> preview_resource(LiveDispatcher& core,
                                                                      const qlm_live::MediaDemand& demand,
                                                                      const Posters& posters);

}  // namespace qlm_ffi

// From a media or logo id to what the renderer needs of it. Reads files, so keep it off the live
// thread; it locks the index only while it reads a row.
#pragma once

#include <filesystem>

#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-live/host.h"

namespace qlm_ffi {

// A picture is decoded; the renderer opens a video or a sound itself. Throws qlm_base::Error.
[[nodiscard]] qlm_live::MediaResource resolve_media(LiveDispatcher& core,
                                                    const qlm_live::MediaDemand& demand);

// A picture file under the given id. Throws qlm_base::Error.
[[nodiscard]] qlm_live::MediaResource decoded_picture(qlm_domain::MediaId id,
                                                      const std::filesystem::path& file);

}  // namespace qlm_ffi

// Where the media library gets still pictures of videos, since the engine decodes none itself.
// Called from several job workers at once.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

#include "core/qlm-base/image/image.h"
#include "core/qlm-domain/geom.h"
#include "core/qlm-domain/id.h"

namespace qlm_store {

class ClipFrames {
 public:
  virtual ~ClipFrames() = default;

  // An opaque picture of the clip at `position_ns`, or why there is none.
  virtual std::expected<qlm_base::Image, std::string> frame(qlm_domain::MediaId media,
                                                            const std::filesystem::path& file,
                                                            std::uint64_t position_ns,
                                                            qlm_domain::Dimensions size) = 0;
};

}  // namespace qlm_store

// The refusals that the preview requests share. `label` is the request's name, such as
// "RenderPreview". Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/qlm-domain/geom.h"
#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-store/open/document_key.h"

namespace qlm_ffi {

// Each side is 1 to 4096 pixels.
qlm_domain::Dimensions checked_size(qlm_domain::Dimensions size, std::string_view label);

// `handler` leads the refusal, as in "render_preview".
void require_backend(LiveDispatcher& core, std::string_view handler);

// Reads a PreviewRole.
[[nodiscard]] bool is_stage(int role, std::string_view label);

// `item` is named only for a playlist.
void require_slide(qlm_store::DocumentKey document, std::uint32_t item, std::uint32_t slide,
                   std::size_t slide_count);

}  // namespace qlm_ffi

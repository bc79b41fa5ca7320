/*
 * Refuses preview requests that cannot be met, by throwing an error that names the request or the
 * document. The checks keep no state and can be called in whatever order suits the handler.
 */
#include "core/qlm-ffi/dispatch/preview/checks.h"

#include <fmt/format.h>

#include "core/qlm-ffi/dispatch/preview/services.h"
#include "core/qlm-ffi/dispatch/refusals.h"

namespace qlm_ffi {
namespace {

// Inclusive: 4096 passes and 4097 is refused.
constexpr std::uint32_t largest_side = 4096;

void check_side(std::uint32_t pixels, std::string_view side, std::string_view label) {
  if (pixels == 0) throw CommandError::invalid_arg(fmt::format("{} asks for a {} of 0 pixels", label, side));
  if (pixels > largest_side) {
    throw CommandError::invalid_arg(
        fmt::format("{} asks for a {} of {} pixels, over the {} this build rasterises", label, side, pixels,
                    largest_side));
  }
}

}  // namespace

// Hands the size back unchanged so that the check can sit inside an expression. The width is
// checked first, so it is the one named when both are wrong.
qlm_domain::Dimensions checked_size(qlm_domain::Dimensions size, std::string_view label) {
  check_side(size.width, "width", label);
  check_side(size.height, "height", label);
  return size;
}

void require_backend(LiveDispatcher& core, std::string_view handler) {
  if (core.previews().registry->get()) return;
  throw CommandError::unimplemented(fmt::format(
      "{}: no render backend has registered a preview callback through qlm_preview_register in this build",
      handler));
}

bool is_stage(int role, std::string_view label) {
  // Without this check an unknown number would pass as a role other than the stage.
  if (!pb::PreviewRole_IsValid(role)) {
    throw CommandError::invalid_arg(
        fmt::format("{}: role {} is not a PreviewRole this build knows", label, role));
  }
  return role == pb::PREVIEW_ROLE_STAGE;
}

void require_slide(qlm_store::DocumentKey document, std::uint32_t item, std::uint32_t slide,
                   std::size_t slide_count) {
  // Slides count from 0: of three, slide 2 passes and 3 is refused. An empty document has no slide
  // that passes.
  if (slide >= slide_count) throw slide_past_the_end(document, item, slide, slide_count);
}

}  // namespace qlm_ffi

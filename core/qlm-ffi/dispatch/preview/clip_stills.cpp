/*
 * Draws one frame of a clip through the registered backend, then judges the result by its alpha
 * and by whether the clip was read. An opaque picture is returned; otherwise the error text says
 * what went wrong. Only a clip that was never opened is remembered, and later calls for it end
 * early until forget_refusals empties the set.
 */
#include "core/qlm-ffi/dispatch/preview/clip_stills.h"

#include <fmt/format.h>

#include "core/qlm-base/format.h"
#include "core/qlm-live/preview/preview.h"

namespace qlm_ffi {
namespace {

using std::unexpected;

// Alpha is the last of the four RGBA bytes, hence the start at 3. One pixel that is not fully
// opaque settles the answer.
bool is_opaque(const qlm_base::Image& image) {
  for (std::size_t alpha = 3; alpha < image.rgba.size(); alpha += qlm_base::bytes_per_pixel) {
    if (image.rgba[alpha] != 255) return false;
  }
  return true;
}

}  // namespace

std::expected<qlm_base::Image, std::string> ClipStills::frame(qlm_domain::MediaId media,
                                                              const std::filesystem::path& file,
                                                              std::uint64_t position_ns,
                                                              qlm_domain::Dimensions size) {
  // Read before the backend is used. If this reads 4 and forget_refusals makes it 5 during the
  // drawing, the refusal below is dropped.
  const std::uint64_t generation = refusals_.lock()->generation;
  if (!registry_->get()) return unexpected("no preview backend is registered");
  if (was_refused(media)) return unexpected("the backend already refused this clip");
  // A missing file is not recorded as a refusal, so the clip can be drawn once the file is there.
  if (std::error_code unreadable; !is_regular_file(file, unreadable)) {
    return unexpected(fmt::format("the clip {} is not there", qlm_base::display(file)));
  }
  const auto still = qlm_live::preview::build_clip_still(media, position_ns, size);
  if (!still) return unexpected(fmt::format("a clip still of {}x{} has no canvas", size.width, size.height));

  const qlm_frame::MediaLoan loan = resources_->lend_media(
      {.media = qlm_live::clip_still_id(media), .kind = qlm_domain::MediaKind::Video, .path = file});
  try {
    // Drawn on a clear ground, so that a frame that never came can be told from a black one.
    qlm_base::Image image =
        registry_->rasterise_rgba({.scene = still->scene, .output = still->output, .transparent = true});
    if (is_opaque(image)) return image;
  } catch (const RasteriseError& error) {
    return unexpected(error.what());
  }
  // Not recorded either, since the backend did open the clip; another position may still be tried.
  if (loan.reads() > 0) return unexpected("the backend opened the clip and drew no frame of it");

  refusals_.with([&](Refusals& refusals) {
    if (refusals.generation == generation) refusals.refused.insert(media);
  });
  return unexpected("the backend drew no frame of the clip and never opened it: it has no video decoder");
}

void ClipStills::forget_refusals() {
  refusals_.with([](Refusals& refusals) { refusals = {.generation = refusals.generation + 1}; });
}

}  // namespace qlm_ffi

/*
 * Turns an evaluated scene into pixels through the registered backend callback, and those pixels
 * into a PNG. rasterise_rgba evaluates the scene into a frame and lets the callback fill an image;
 * rasterise adds the alpha correction and the encoding. Their known failures surface as
 * RasteriseError, which callers translate into errors of their own.
 */
#include "core/qlm-ffi/dispatch/preview/preview_registry.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "core/qlm-base/image/decode.h"
#include "core/qlm-base/image/encode.h"
#include "core/qlm-frame/eval/evaluate.h"
#include "core/qlm-frame/eval/srgb.h"

namespace qlm_ffi {
namespace {

constexpr std::uint64_t preview_frame_output = 1;
constexpr float full = 255;

// The position in the array is the status number, so the names must keep the order of QlmStatus. A
// number beyond the list is printed as digits.
std::string status_name(QlmStatus status) {
  constexpr std::array names{"QLM_OK",          "QLM_ERR_INVALID_ARG", "QLM_ERR_NOT_FOUND",
                             "QLM_ERR_IO",      "QLM_ERR_CORRUPT",     "QLM_ERR_VERSION",
                             "QLM_ERR_BUSY",    "QLM_ERR_INTERNAL",    "QLM_ERR_UNIMPLEMENTED",
                             "QLM_ERR_PENDING", "QLM_ERR_SUPERSEDED"};
  const auto number = static_cast<std::size_t>(status);
  return number < names.size() ? names[number] : std::to_string(number);
}

// The backend multiplied by alpha in linear light, so that is where it is divided out.
void straighten_alpha(qlm_base::Image& image) {
  for (std::size_t at = 0; at < image.rgba.size(); at += qlm_base::bytes_per_pixel) {
    const std::uint8_t alpha = image.rgba[at + 3];
    // Dividing by full alpha changes nothing, so opaque pixels are passed over.
    if (alpha == full) continue;
    for (std::uint8_t& channel : std::span(image.rgba).subspan(at, 3)) {
      if (channel == 0) continue;
      // A clear pixel gets 0, which avoids dividing by zero, and the cap absorbs rounding. For a
      // channel of 188 with alpha 128, about 0.503 / 0.502 comes out just above 1, is capped, and
      // is stored as 255.
      const float light =
          alpha == 0 ? 0 : std::min(1.0F, qlm_frame::srgb_to_linear(channel / full) / (alpha / full));
      channel = static_cast<std::uint8_t>(std::lround(qlm_frame::linear_to_srgb(light) * full));
    }
  }
}

}  // namespace

qlm_base::Image PreviewRegistry::rasterise_rgba(const RasterJob& job) const {
  const auto backend = get();
  // This is a copy, so a backend installed while this picture is being drawn serves only later
  // ones.
  if (!backend) {
    throw RasteriseError(
        "no preview backend is registered: this build's render backend does not implement "
        "qlm_preview_register yet");
  }
  const qlm_base::ImageSize size{job.output.resolution.width, job.output.resolution.height};
  // Checked before the image is allocated below.
  if (size.pixels() > qlm_base::max_image_pixels) {
    throw RasteriseError(
        fmt::format("preview size {}x{} overflows a buffer length", size.width, size.height));
  }

  qlm_frame::FrameSlot slot;
  if (job.transparent) slot.clear_color = {};
  qlm_frame::evaluate(job.scene, job.output, job.now, slot);
  // The frame carries the fixed output number above, whatever output the job names, and a scene
  // numbered 0 goes out as 1.
  const QlmFrame frame = slot.frame(preview_frame_output, std::max<std::uint64_t>(job.scene.seq, 1), job.now);

  auto image = qlm_base::Image::blank(size);
  // The backend writes straight into the image, which was allocated for exactly this width and
  // height.
  const QlmStatus status = backend->render(backend->user, &frame, size.width, size.height, image.rgba.data());
  if (status != QLM_OK) {
    throw RasteriseError(fmt::format("the registered preview backend answered {} for a {}x{} render",
                                     status_name(status), size.width, size.height));
  }
  return image;
}

std::string PreviewRegistry::rasterise(const RasterJob& job) const {
  qlm_base::Image image = rasterise_rgba(job);
  // Must come before encoding, because PNG stores straight alpha.
  if (job.transparent) straighten_alpha(image);
  try {
    return job.kept ? qlm_base::encode_png(image) : qlm_base::encode_png_stored(image);
  } catch (const qlm_base::ImageError& error) {
    throw RasteriseError(fmt::format("png data: {}", error.what()));
  }
}

}  // namespace qlm_ffi

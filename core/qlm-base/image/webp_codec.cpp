/*
 * Measures a WebP from its header alone and decodes its first frame. The size from the header
 * fixes the allocation, and the animation decoder must then agree with it before its pixels are
 * copied.
 */
#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <memory>

#include "core/qlm-base/image/codecs.h"

namespace qlm_base {

ImageSize codecs::measure_webp(FileBytes file) {
  int width = 0;
  int height = 0;
  if (WebPGetInfo(file.data(), file.size(), &width, &height) == 0)
    throw ImageError("the WebP header is damaged");
  return {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

// The animation decoder reads plain pictures too, as animations of one frame.
Image codecs::decode_webp(FileBytes file) {
  Image image = allocate(measure_webp(file));
  const WebPData data{file.data(), file.size()};
  const std::unique_ptr<WebPAnimDecoder, decltype(&WebPAnimDecoderDelete)> decoder(
      WebPAnimDecoderNew(&data, nullptr), WebPAnimDecoderDelete);
  WebPAnimInfo info{};
  std::uint8_t* pixels = nullptr;
  int timestamp = 0;
  // The order matters: the decoder must exist before it is asked, and its canvas must match the
  // allocated picture, or the copy below would run past one of the two.
  if (!decoder || WebPAnimDecoderGetInfo(decoder.get(), &info) == 0 ||
      ImageSize{info.canvas_width, info.canvas_height} != image.size ||
      WebPAnimDecoderGetNext(decoder.get(), &pixels, &timestamp) == 0) {
    throw ImageError("the WebP data is damaged");
  }
  // The pixels belong to the decoder and vanish with it, hence the copy.
  std::copy_n(pixels, image.rgba.size(), image.rgba.begin());
  return image;
}

}  // namespace qlm_base

// Converts pictures between sizes, pixel formats and colour ranges, keeping its tables while the
// job stays the same. Private to platform/; one thread at a time.
#pragma once

#include <array>

#include "platform/video/ffmpeg.h"
#include "platform/video/video_picture.h"

namespace qlm::ffmpeg {

struct PictureFormat {
  int width = 0;
  int height = 0;
  AVPixelFormat pixels = AV_PIX_FMT_NONE;
  bool isFullRange = false;

  bool operator==(const PictureFormat&) const = default;
};

// Borrowed pixels.
struct PicturePlanes {
  PictureFormat format;
  std::array<std::uint8_t*, 4> data{};
  std::array<int, 4> strides{};
};

[[nodiscard]] PicturePlanes planesOf(const VideoPicture& picture);
[[nodiscard]] PicturePlanes planesOf(const AVFrame& frame);

class PictureScaler {
 public:
  // `matrix` is that of whichever side is not RGB. False if the formats cannot be converted.
  [[nodiscard]] bool convert(const PicturePlanes& from, const PicturePlanes& to, ColourMatrix matrix);

 private:
  Owned<SwsContext> context_;
  PictureFormat from_;
  PictureFormat to_;
  ColourMatrix matrix_ = ColourMatrix::bt709;
};

}  // namespace qlm::ffmpeg

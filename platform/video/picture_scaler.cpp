/*
 * Copies or converts one picture into memory the caller provides. Pictures from either source are
 * first described as PicturePlanes, which borrow the pixels, so the source must outlive the call.
 * Equal formats are copied plainly; otherwise a swscale context is built and kept until a format
 * or the matrix changes.
 */
#include "platform/video/picture_scaler.h"

#include <algorithm>

namespace qlm::ffmpeg {
namespace {

Owned<SwsContext> makeContext(const PictureFormat& from, const PictureFormat& to, ColourMatrix matrix) {
  Owned<SwsContext> context(sws_alloc_context());
  // The ranges must be known before the context picks its routines: its fast paths ignore them.
  const std::pair<const char*, int> options[] = {
      {"srcw", from.width},
      {"srch", from.height},
      {"src_format", from.pixels},
      {"src_range", from.isFullRange},
      {"dstw", to.width},
      {"dsth", to.height},
      {"dst_format", to.pixels},
      {"dst_range", to.isFullRange},
      {"sws_flags", SWS_BICUBIC | SWS_ACCURATE_RND},
  };
  for (const auto& [name, value] : options) av_opt_set_int(context.get(), name, value, 0);
  if (sws_init_context(context.get(), nullptr, nullptr) < 0) return nullptr;

  // Contrast and saturation are 16.16 fixed point, so 65536 means 1.0, and a brightness of 0
  // leaves the picture unchanged.
  constexpr int unity = 1 << 16;
  const int* table = sws_getCoefficients(matrix == ColourMatrix::bt601 ? SWS_CS_ITU601 : SWS_CS_ITU709);
  sws_setColorspaceDetails(context.get(), table, from.isFullRange, table, to.isFullRange, 0, unity, unity);
  return context;
}

}  // namespace

// NV12 interleaves two chroma samples for every two luma pixels across, so both planes share one
// stride. The range keeps its default, limited.
PicturePlanes planesOf(const VideoPicture& picture) {
  return {{picture.width, picture.height, AV_PIX_FMT_NV12},
          {picture.luma.get(), picture.chroma.get()},
          {picture.stride, picture.stride}};
}

PicturePlanes planesOf(const AVFrame& frame) {
  PicturePlanes planes{{frame.width, frame.height, static_cast<AVPixelFormat>(frame.format),
                        frame.color_range == AVCOL_RANGE_JPEG}};
  std::copy_n(frame.data, planes.data.size(), planes.data.begin());
  std::copy_n(frame.linesize, planes.strides.size(), planes.strides.begin());
  return planes;
}

bool PictureScaler::convert(const PicturePlanes& from, const PicturePlanes& to, ColourMatrix matrix) {
  if (from.format == to.format) {
    // The scaler's own plain copy takes only half of each row of NV12's chroma.
    PicturePlanes target = to;
    av_image_copy(target.data.data(), target.strides.data(),
                  const_cast<const std::uint8_t**>(from.data.data()), from.strides.data(), from.format.pixels,
                  from.format.width, from.format.height);
    return true;
  }
  // A failed build leaves the context null, so the next call tries again even for the same
  // formats.
  if (!context_ || from.format != from_ || to.format != to_ || matrix != matrix_) {
    context_ = makeContext(from.format, to.format, matrix);
    from_ = from.format;
    to_ = to.format;
    matrix_ = matrix;
  }
  // sws_scale returns the number of rows written, so zero or less counts as failure.
  return context_ && sws_scale(context_.get(), from.data.data(), from.strides.data(), 0, from.format.height,
                               to.data.data(), to.strides.data()) > 0;
}

}  // namespace qlm::ffmpeg

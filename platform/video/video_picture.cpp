/*
 * Allocates the planes of an NV12 picture and turns such a picture into an upright RGB image. The
 * conversion scales first and rotates last, so sizes are in stored orientation until the final
 * step.
 */
#include "platform/video/video_picture.h"

#include <QTransform>

#include "platform/video/picture_scaler.h"

namespace qlm {
namespace {

// FFmpeg's vector routines want aligned rows and may touch a few bytes past the last one.
constexpr int rowAlignment = 64;

// Rounds up to a multiple of 64: 1000 becomes 1024, while 1920 stays.
int aligned(int bytes) { return (bytes + rowAlignment - 1) / rowAlignment * rowAlignment; }

std::unique_ptr<std::uint8_t[]> makePlane(int stride, int rows) {
  return std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(stride) * rows +
                                                        rowAlignment);
}

}  // namespace

// `stride` must be declared before the planes, whose sizes use it. One stride serves both, since a
// row of Cb and Cr pairs is at most one byte longer than a luma row.
VideoPicture::VideoPicture(int width, int height)
    : width(width),
      height(height),
      stride(aligned(width)),
      luma(makePlane(stride, height)),
      chroma(makePlane(stride, chromaHeight())) {}

QImage toImage(const VideoPicture& picture, QSize bounds) {
  if (picture.quarterTurns % 2 != 0) bounds.transpose();
  QSize size(picture.width, picture.height);
  // `boundedTo` prevents enlargement, and `expandedTo` keeps a very thin picture from shrinking to
  // nothing.
  if (!bounds.isEmpty()) size = size.scaled(bounds.boundedTo(size), Qt::KeepAspectRatio).expandedTo({1, 1});

  QImage padded(aligned(size.width()), size.height(), QImage::Format_RGB32);
  const ffmpeg::PicturePlanes target{{size.width(), size.height(), AV_PIX_FMT_RGB32, true},
                                     {padded.bits()},
                                     {static_cast<int>(padded.bytesPerLine())}};
  if (padded.isNull() ||
      !ffmpeg::PictureScaler().convert(ffmpeg::planesOf(picture), target, picture.matrix)) {
    return {};
  }
  return padded.copy(QRect({}, size)).transformed(QTransform().rotate(90 * picture.quarterTurns));
}

}  // namespace qlm

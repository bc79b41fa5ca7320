// One decoded picture of a video. Immutable once made, so any thread may share it.
#pragma once

#include <QImage>
#include <cstdint>
#include <memory>

namespace qlm {

enum class ColourMatrix { bt709, bt601 };

// 8-bit limited-range NV12: a plane of luma, then one of interleaved Cb and Cr at half the size.
struct VideoPicture {
  // The planes are left unwritten.
  VideoPicture(int width, int height);

  [[nodiscard]] int chromaWidth() const { return (width + 1) / 2; }
  [[nodiscard]] int chromaHeight() const { return (height + 1) / 2; }

  int width;
  int height;
  int stride;  // bytes from one row to the next, in either plane
  std::unique_ptr<std::uint8_t[]> luma;
  std::unique_ptr<std::uint8_t[]> chroma;
  std::uint64_t ptsNs = 0;  // from the start of the file
  std::uint64_t durationNs = 0;
  ColourMatrix matrix = ColourMatrix::bt709;
  int quarterTurns = 0;  // clockwise turns, 0 to 3, that bring the stored picture upright
};

// The upright picture, shrunk to fit inside `bounds` unless that is empty.
[[nodiscard]] QImage toImage(const VideoPicture& picture, QSize bounds = {});

}  // namespace qlm

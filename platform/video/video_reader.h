// Decodes the pictures of a video file. Opening, seeking and decoding block, so keep a reader off
// the main thread; one thread at a time may use it.
//
//   VideoReader reader(path);                                  // throws MediaError
//   QImage still = reader.imageAt(positionNs, {320, 180});     // scrubbing, or playing by a clock
//   QImage thumbnail = videoStill(path, 0, {320, 180});        // one picture; null on failure
#pragma once

#include <QImage>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/video/media_error.h"
#include "platform/video/video_picture.h"

namespace qlm {

struct VideoInfo {
  std::string codec;  // "H.264", "HEVC"; empty when the file does not say
  QSize storedSize;
  int quarterTurns = 0;
  double frameRate = 0;  // 0 when unknown
  int bitDepth = 8;
  std::optional<std::uint64_t> durationNs;

  [[nodiscard]] QSize uprightSize() const {
    return quarterTurns % 2 != 0 ? storedSize.transposed() : storedSize;
  }
};

class VideoReader {
 public:
  explicit VideoReader(const std::filesystem::path& path);
  ~VideoReader();

  [[nodiscard]] const VideoInfo& info() const;

  // Decodes up to the time, so that `next` gives the picture on screen then: the last one, for a
  // time past the end.
  void seek(std::uint64_t ns);
  // Null at the end. Both throw MediaError for a track of which nothing can be decoded.
  std::shared_ptr<const VideoPicture> next();

  // The picture on screen at the time, upright and shrunk to fit `bounds`; null if there is none.
  // Times that step forward a little cost only the decoding in between.
  QImage imageAt(std::uint64_t ns, QSize bounds = {});

 private:
  class Decoding;
  std::unique_ptr<Decoding> decoding_;
};

[[nodiscard]] QImage videoStill(const std::filesystem::path& path, std::uint64_t ns, QSize bounds = {});

}  // namespace qlm

// Reads and decodes the first video or sound track of a file. Private to platform/; one thread at
// a time. Times count from the start of the file, whatever its timestamps begin at.
#pragma once

#include <optional>

#include "platform/video/ffmpeg.h"

namespace qlm::ffmpeg {

class TrackDecoder {
 public:
  // Throws MediaError.
  TrackDecoder(const std::filesystem::path& path, AVMediaType type);

  [[nodiscard]] AVStream& stream() const { return *stream_; }
  [[nodiscard]] std::string codecName() const;
  [[nodiscard]] double frameRate() const;
  [[nodiscard]] std::optional<std::uint64_t> durationNs() const;

  // Moves to a point at or before the time from which decoding can start.
  void seek(std::uint64_t ns);
  // The next frame, valid until the following call; null at the end. Damaged stretches are passed
  // over; throws MediaError when nothing at all could be decoded.
  const AVFrame* next();
  [[nodiscard]] std::optional<std::int64_t> timeOf(const AVFrame& frame) const;

 private:
  struct Close {
    void operator()(AVFormatContext* file) const { avformat_close_input(&file); }
  };

  void openFile(const std::filesystem::path& path);
  void chooseTrack(AVMediaType type);
  void openCodec();
  bool readPacket();
  void feed();
  [[nodiscard]] std::optional<std::int64_t> fileTime(std::int64_t timestamp) const;

  std::unique_ptr<AVFormatContext, Close> file_;
  AVStream* stream_ = nullptr;
  Owned<AVCodecContext> codec_;
  Owned<AVPacket> packet_{av_packet_alloc()};
  Owned<AVFrame> frame_{av_frame_alloc()};
  std::int64_t startNs_ = 0;
  std::int64_t soughtNs_ = 0;
  bool holdsPacket_ = false;
  bool isDraining_ = false;
  bool hasDecoded_ = false;
  int lastFailure_ = 0;
};

}  // namespace qlm::ffmpeg

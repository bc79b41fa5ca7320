// Writes an MP4 file of H.264 High profile pictures, without reordered frames, and AAC sound. One
// thread at a time. Every operation throws MediaError; a writer dropped before `finish` leaves an
// unusable file behind.
#pragma once

#include <QSize>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/audio/audio_reader.h"
#include "platform/video/video_picture.h"

namespace qlm {

class VideoWriter {
 public:
  struct Settings {
    QSize storedSize;  // even on both sides
    int quarterTurns = 0;
    ColourMatrix matrix = ColourMatrix::bt709;
    double frameRate = 0;  // what to expect; 0 when unknown
    std::int64_t videoBitrate = 0;
    std::uint64_t keyframeIntervalNs = 0;
    std::uint32_t keyframeIntervalFrames = 0;  // 0 for no limit
    int audioChannels = 0;                     // 0 for no sound
    std::int64_t audioBitrate = 0;
  };

  VideoWriter(const std::filesystem::path& path, const Settings& settings);
  ~VideoWriter();

  // False when sound was asked for but cannot be encoded.
  [[nodiscard]] bool hasSound() const;

  // Fits the picture inside the stored size. `untilNs`, when the next picture will come, lets the
  // writer place a keyframe before the interval is exceeded rather than after.
  void append(const VideoPicture& picture, std::uint64_t untilNs);
  // Sound follows on from what was appended before, starting at time 0.
  void append(const AudioBuffer& sound);
  void finish();

 private:
  class Encoding;
  std::unique_ptr<Encoding> encoding_;
};

}  // namespace qlm

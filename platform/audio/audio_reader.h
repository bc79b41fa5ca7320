// Decodes the first sound track of a sound or video file. It blocks, so keep it off the main
// thread; one thread at a time may use it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/audio/audio_format.h"
#include "platform/video/media_error.h"

namespace qlm {

struct AudioBuffer {
  std::uint64_t ptsNs = 0;  // of the first frame, from the start of the file
  int channels = audioChannels;
  std::vector<float> samples;

  [[nodiscard]] std::int64_t frames() const { return std::ssize(samples) / channels; }
};

class AudioReader {
 public:
  enum class Layout { stereo, keepMono };

  // Throws MediaError.
  explicit AudioReader(const std::filesystem::path& path, Layout layout = Layout::stereo);
  ~AudioReader();

  [[nodiscard]] int channels() const;
  [[nodiscard]] std::optional<std::uint64_t> durationNs() const;

  // The buffers that follow begin exactly at the time.
  void seek(std::uint64_t ns);
  // Buffers follow each other without gaps: where the track has one, they hold silence. Nothing at
  // the end. Throws MediaError for a track of which nothing can be decoded.
  std::optional<AudioBuffer> next();

 private:
  class Decoding;
  std::unique_ptr<Decoding> decoding_;
};

}  // namespace qlm

// The two model seams of on-computer transcription. One thread at a time uses a model; models
// move between threads.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qlm_listen::transcribe {

// The detector judges windows of this many samples (32 ms).
inline constexpr std::size_t detector_window = 512;

class SpeechDetector {
 public:
  virtual ~SpeechDetector() = default;
  // Whether the detector is in speech after this window of `detector_window` samples.
  [[nodiscard]] virtual bool is_speech(std::span<const float> window) = 0;
  virtual void reset() = 0;
  // Why the model stopped working, once it has (its process ended, say). It then answers no speech.
  [[nodiscard]] virtual std::optional<std::string> broken() const { return std::nullopt; }
};

struct Token {
  // May begin with a space (a new word) or be white space only (a word boundary).
  std::string text;
  // Seconds from the first sample given.
  float start = 0.0F;
  float end = 0.0F;
};

class Recognizer {
 public:
  virtual ~Recognizer() = default;
  // The tokens of the samples, in spoken order.
  [[nodiscard]] virtual std::vector<Token> recognize(std::span<const float> samples) = 0;
  // As for the detector: once broken it answers no tokens.
  [[nodiscard]] virtual std::optional<std::string> broken() const { return std::nullopt; }
};

}  // namespace qlm_listen::transcribe

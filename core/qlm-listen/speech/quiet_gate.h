// Spares the voice-activity model the windows of a room too quiet to hold speech. A window whose
// level stays far below any voice is answered "no speech" without the model, once the model itself
// has settled on silence. The first louder window wakes the model where it settled, after the
// quiet that came just before it, so that it judges the start of speech much as it would have had
// it heard all the quiet. While the model hears speech, every window goes to it, so the end of speech
// is always its own judgement.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/qlm-listen/transcribe/models.h"

namespace qlm_listen::speech {

// The gate's level, as a window's mean square (its RMS squared). -65 dBFS RMS: a microphone in a
// quiet room, at a gain that brings speech to its usual -30 to -20 dBFS, hears the room's own noise
// at about -60 to -75 dBFS, and soft or distant speech that can still be followed stays above
// -50 dBFS. So the gate is at least 15 dB below any voice; below it lie the quieter rooms, muted
// and gated inputs and digital silence.
inline constexpr float quiet_mean_square = 3.1622776e-7F;  // (10^(-65/20))^2

// Quiet windows in a row that the model must have judged as no speech before the gate closes:
// 0.5 s, longer than the model takes to settle on silence or to start speech.
inline constexpr std::size_t quiet_windows_to_settle = 16;

// Quiet windows kept while the gate is closed, which the model hears before the window that wakes
// it: 0.25 s of the room, so that what the model carries from window to window is close to what
// it would have carried had it heard all the quiet. It is not the same to the last bit, and the
// model may then place the edges of speech a window or two apart from where it would have.
inline constexpr std::size_t quiet_windows_replayed = 8;

// Whether a window's level is below the gate. A window holding a NaN is not.
[[nodiscard]] bool too_quiet_for_speech(std::span<const float> window);

// One thread at a time, as the detector it wraps.
class QuietGate final : public transcribe::SpeechDetector {
 public:
  explicit QuietGate(std::unique_ptr<transcribe::SpeechDetector> model);

  [[nodiscard]] bool is_speech(std::span<const float> window) override;
  void reset() override;
  [[nodiscard]] std::optional<std::string> broken() const override;

  // Whether the last window was answered without the model.
  [[nodiscard]] bool closed() const { return closed_; }

 private:
  void keep(std::span<const float> window);

  std::unique_ptr<transcribe::SpeechDetector> model_;
  // Quiet windows in a row that the model has judged as no speech.
  std::size_t settled_ = 0;
  bool closed_ = false;
  // The last windows answered without the model, oldest first, given to it when it wakes.
  std::deque<std::vector<float>> spared_;
};

}  // namespace qlm_listen::speech

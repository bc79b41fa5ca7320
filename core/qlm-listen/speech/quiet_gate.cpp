#include "core/qlm-listen/speech/quiet_gate.h"

namespace qlm_listen::speech {

bool too_quiet_for_speech(std::span<const float> window) {
  if (window.empty()) return false;
  double sum = 0.0;
  for (const float sample : window) sum += static_cast<double>(sample) * static_cast<double>(sample);
  // A NaN makes the comparison false, and the model judges the window.
  return sum / static_cast<double>(window.size()) <= static_cast<double>(quiet_mean_square);
}

QuietGate::QuietGate(std::unique_ptr<transcribe::SpeechDetector> model) : model_(std::move(model)) {}

void QuietGate::keep(std::span<const float> window) {
  std::vector<float> copy;
  if (spared_.size() >= quiet_windows_replayed) {
    copy = std::move(spared_.front());
    spared_.pop_front();
  }
  copy.assign(window.begin(), window.end());
  spared_.push_back(std::move(copy));
}

bool QuietGate::is_speech(std::span<const float> window) {
  const bool quiet = too_quiet_for_speech(window);
  if (closed_) {
    if (quiet) {
      keep(window);
      return false;
    }
    // The model has settled on the quiet it last heard, much as it would have on the quiet it was
    // spared; it hears the quiet just before this window first, so that what it carries over from
    // one window to the next is the room's. Those windows' answers are not asked for.
    closed_ = false;
    settled_ = 0;
    for (const auto& quiet : spared_) static_cast<void>(model_->is_speech(quiet));
    spared_.clear();
  }
  const bool speech = model_->is_speech(window);
  settled_ = quiet && !speech ? settled_ + 1 : 0;
  if (settled_ >= quiet_windows_to_settle) {
    closed_ = true;
    spared_.clear();
  }
  return speech;
}

void QuietGate::reset() {
  closed_ = false;
  settled_ = 0;
  spared_.clear();
  model_->reset();
}

std::optional<std::string> QuietGate::broken() const { return model_->broken(); }

}  // namespace qlm_listen::speech

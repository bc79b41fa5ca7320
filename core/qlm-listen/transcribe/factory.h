// The on-computer consumer factory: each input gets a transcriber on its own thread
// "qlm-listen-asr", and a shelf shared by them keeps the loaded models between transcribers.
#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <functional>
#include <optional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/qlm-listen/listener/contracts.h"
#include "core/qlm-listen/transcribe/models.h"

namespace qlm_listen::transcribe {

struct LoadedModels {
  std::unique_ptr<SpeechDetector> detector;
  std::unique_ptr<Recognizer> recognizer;
  // How long, in all, the process the models run in has been ready to run but waiting for a
  // processor; nothing when that is not known. Left empty when they run on the caller's thread.
  std::function<std::optional<std::chrono::nanoseconds>()> waited;
};

// Loads both models, or says for the operator why it could not.
using Loader = std::function<std::expected<LoadedModels, std::string>()>;

// The speed at which this computer must recognise: at most half of real time.
inline constexpr double real_time_limit = 0.5;

// Samples that are made the first time they are asked for, once, and then kept: the built-in
// clip is read only when a transcriber first measures this computer's speed, not each time a
// library opens. Copies share what was made. Safe to read from any thread.
class Clip {
 public:
  // No samples.
  Clip() = default;
  // These samples, made already.
  Clip(std::shared_ptr<const std::vector<float>> samples);  // NOLINT(google-explicit-constructor)
  // The samples `make` answers, on first use.
  explicit Clip(std::function<std::vector<float>()> make);

  [[nodiscard]] const std::vector<float>& operator*() const;
  [[nodiscard]] const std::vector<float>* operator->() const { return &**this; }

 private:
  struct Once;
  std::shared_ptr<Once> once_;
};

struct Options {
  // Recognised once per shelf generation to measure speed; empty when the clip did not parse.
  Clip benchmark;
  std::size_t lead_in = 10400;
  std::size_t hangover = 4800;
  std::size_t longest_whole = 128000;
  std::size_t window_span = 128000;
  std::size_t hop = 64000;
  // Most audio waiting for the transcriber thread (32 s).
  std::size_t backlog = 512000;
  std::size_t lag_limit = 3;
  std::chrono::nanoseconds lag_window = std::chrono::seconds(60);

  // The values above, with the built-in clip.
  [[nodiscard]] static Options defaults();
};

struct Shelf;
struct TranscriberThreads;

// Owns its transcribers' threads: a finished one is joined at the next `open`, and the rest when
// the factory goes, which first tells any transcriber still alive to stop.
class Factory final : public Consumers {
 public:
  Factory(Loader loader, Options options);
  Factory(const Factory&) = delete;
  Factory& operator=(const Factory&) = delete;
  ~Factory() override;

  [[nodiscard]] std::unique_ptr<Consumer> open() override;
  void disabled() override;
  [[nodiscard]] bool needs_files() override { return true; }
  void speech(bool /*installed*/) override {}

  [[nodiscard]] const std::shared_ptr<Shelf>& shelf() const { return shelf_; }

 private:
  std::shared_ptr<Shelf> shelf_;
  Options options_;
  std::unique_ptr<TranscriberThreads> threads_;
};

// A RIFF/WAVE file of 16 kHz mono 16-bit PCM as samples; nothing for anything else.
[[nodiscard]] std::optional<std::vector<float>> parse_wav(std::span<const std::byte> bytes);

}  // namespace qlm_listen::transcribe

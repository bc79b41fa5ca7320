// The two models of the helper, seen from the program: a voice-activity detector and a transducer
// recogniser that share one helper process. Once the helper dies, both say so through `broken`
// and answer nothing further.
#pragma once

#include <expected>
#include <filesystem>
#include <memory>
#include <string>

#include "core/qlm-listen/speech/helper_process.h"
#include "core/qlm-listen/transcribe/factory.h"
#include "core/qlm-listen/transcribe/models.h"

namespace qlm_listen::speech {

// <install base>/listen/<model>/<file> as text, or why it cannot be used.
[[nodiscard]] std::expected<std::string, std::string> file(const std::filesystem::path& install_base,
                                                           std::string_view model, std::string_view name);

class Silero final : public transcribe::SpeechDetector {
 public:
  [[nodiscard]] static std::expected<std::unique_ptr<Silero>, std::string> load(
      std::shared_ptr<HelperProcess> helper, const std::filesystem::path& install_base);

  [[nodiscard]] bool is_speech(std::span<const float> window) override;
  void reset() override;
  [[nodiscard]] std::optional<std::string> broken() const override;

 private:
  explicit Silero(std::shared_ptr<HelperProcess> helper) : helper_(std::move(helper)) {}
  std::shared_ptr<HelperProcess> helper_;
};

class Parakeet final : public transcribe::Recognizer {
 public:
  [[nodiscard]] static std::expected<std::unique_ptr<Parakeet>, std::string> load(
      std::shared_ptr<HelperProcess> helper, const std::filesystem::path& install_base, int threads);

  [[nodiscard]] std::vector<transcribe::Token> recognize(std::span<const float> samples) override;
  [[nodiscard]] std::optional<std::string> broken() const override;

 private:
  explicit Parakeet(std::shared_ptr<HelperProcess> helper) : helper_(std::move(helper)) {}
  std::shared_ptr<HelperProcess> helper_;
};

// The runtime's result as tokens with their times: a token's end is its start plus its duration
// when durations came, else the next token's start, else its start.
[[nodiscard]] std::vector<transcribe::Token> tokens_of(std::string_view json);

// Both models from the installed files, each in the one helper it starts.
[[nodiscard]] std::expected<transcribe::LoadedModels, std::string> load(const std::filesystem::path& install_base,
                                                                        const std::filesystem::path& program,
                                                                        const std::filesystem::path& runtime);

}  // namespace qlm_listen::speech

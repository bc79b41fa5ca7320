/*
 * Turns calls on the detector and the recogniser into requests to one helper process, and its
 * replies into answers. `load` checks for the detector's file, starts the helper, loads the
 * detector and then the recogniser through it, and hands both over with a reader of the helper's
 * processor waits. Paths and raw float samples go out; a one-byte flag or JSON text comes back,
 * the JSON read by `tokens_of`. A failed request reads as no speech or no tokens, so a caller
 * tells silence from a dead helper through `broken`.
 */
#include "core/qlm-listen/speech/recognisers.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstring>

#include "core/qlm-base/text/utf8.h"
#include "core/qlm-base/threads/thread.h"
#include "core/qlm-listen/speech/speech.h"

namespace qlm_listen::speech {
namespace {

namespace fs = std::filesystem;

std::string not_loaded(std::string_view model) { return fmt::format("{}: the model could not be loaded", model); }

// A view and not a copy: the samples must outlive the request, and they travel in this machine's
// own float layout.
std::span<const std::byte> bytes_of(std::span<const float> samples) { return std::as_bytes(samples); }

// Yes is exactly one byte of value 1. No reply, an empty one, a longer one or another value all
// count as no, so a failed load and a lost request take the same path.
bool flag_of(const std::optional<std::vector<std::byte>>& reply) {
  return reply && reply->size() == 1 && reply->front() == std::byte{1};
}

// Adds the characters without a terminator; a caller that packs several texts must part them
// itself.
void append(std::vector<std::byte>& into, std::string_view text) {
  const auto bytes = std::as_bytes(std::span(text.data(), text.size()));
  into.insert(into.end(), bytes.begin(), bytes.end());
}

}  // namespace

std::expected<std::string, std::string> file(const fs::path& install_base, std::string_view model,
                                             std::string_view name) {
  const fs::path path = install_base / "listen" / model / name;
  std::error_code failed;
  // The error code keeps a failed lookup from throwing. Links are followed, so a link to a regular
  // file passes, while a directory is reported as missing.
  const auto status = fs::status(path, failed);
  if (failed || !fs::is_regular_file(status)) return std::unexpected(fmt::format("{}: {} is missing", model, name));
  std::string text = path.string();
  if (!qlm_base::is_valid_utf8(text)) return std::unexpected(fmt::format("{}: the install path is not UTF-8", model));
  return text;
}

std::expected<std::unique_ptr<Silero>, std::string> Silero::load(std::shared_ptr<HelperProcess> helper,
                                                                  const fs::path& install_base) {
  auto path = file(install_base, vad_model, vad_file);
  if (!path) return std::unexpected(path.error());
  std::vector<std::byte> body;
  // The detector's path is the whole body, with no zero after it, unlike the recogniser's four.
  append(body, *path);
  if (!flag_of(helper->ask(speech::wire::Kind::load_detector, body, load_wait))) {
    return std::unexpected(not_loaded(vad_model));
  }
  // The constructor is private, which std::make_unique could not reach.
  return std::unique_ptr<Silero>(new Silero(std::move(helper)));
}

bool Silero::is_speech(std::span<const float> window) {
  // A window of another length is answered as no speech and never reaches the helper.
  if (window.size() != transcribe::detector_window) return false;
  return flag_of(helper_->ask(wire::Kind::detect, bytes_of(window)));
}

// The reply is dropped, as the interface has no way to return a failure here; a helper that is
// gone shows through `broken`.
void Silero::reset() { static_cast<void>(helper_->ask(wire::Kind::reset_detector, {})); }

std::optional<std::string> Silero::broken() const {
  if (helper_->gone()) return not_loaded(vad_model);
  return std::nullopt;
}

std::expected<std::unique_ptr<Parakeet>, std::string> Parakeet::load(std::shared_ptr<HelperProcess> helper,
                                                                      const fs::path& install_base, int threads) {
  std::vector<std::byte> body(4);
  // One thread for anything below 2, zero and negatives included, else two: 8 becomes 2, sent low
  // byte first as 02 00 00 00.
  const auto count = static_cast<std::uint32_t>(threads < 2 ? 1 : 2);
  for (int k = 0; k < 4; ++k) body[k] = static_cast<std::byte>(count >> (8 * k));
  // Nothing in the body names the files, so their order tells them apart, and a zero byte ends
  // each path.
  for (const std::string_view name : {"encoder.int8.onnx", "decoder.int8.onnx", "joiner.int8.onnx", "tokens.txt"}) {
    auto path = file(install_base, asr_model, name);
    if (!path) return std::unexpected(path.error());
    append(body, *path);
    body.push_back(std::byte{0});
  }
  if (!flag_of(helper->ask(wire::Kind::load_recognizer, body, load_wait))) {
    return std::unexpected(not_loaded(asr_model));
  }
  return std::unique_ptr<Parakeet>(new Parakeet(std::move(helper)));
}

std::vector<transcribe::Token> Parakeet::recognize(std::span<const float> samples) {
  // No samples means no tokens, without a round trip to the helper.
  if (samples.empty()) return {};
  auto reply = helper_->ask(wire::Kind::recognize, bytes_of(samples));
  if (!reply || reply->empty()) return {};
  return tokens_of(std::string_view(reinterpret_cast<const char*>(reply->data()), reply->size()));
}

std::optional<std::string> Parakeet::broken() const {
  if (helper_->gone()) return not_loaded(asr_model);
  return std::nullopt;
}

std::vector<transcribe::Token> tokens_of(std::string_view json) {
  // With exceptions turned off, text that is not JSON gives a discarded value, which is not an
  // object and so ends at the check below.
  const auto result = nlohmann::json::parse(json, nullptr, false);
  if (!result.is_object()) return {};
  // A missing key and a value that is not an array both give null, so the code below treats them
  // alike.
  const auto list = [&](const char* key) -> const nlohmann::json* {
    const auto found = result.find(key);
    return found != result.end() && found->is_array() ? &*found : nullptr;
  };
  const auto* tokens = list("tokens");
  if (tokens == nullptr) return {};
  const auto* timestamps = list("timestamps");
  const auto* durations = list("durations");
  // The time lists may be shorter than the token list or hold other things than numbers; such a
  // place has no value.
  const auto number = [](const nlohmann::json* array, std::size_t index) -> std::optional<float> {
    if (array == nullptr || index >= array->size() || !(*array)[index].is_number()) return std::nullopt;
    return (*array)[index].get<float>();
  };

  std::vector<transcribe::Token> out;
  for (std::size_t i = 0; i < tokens->size(); ++i) {
    const auto& token = (*tokens)[i];
    // An entry that is not a string keeps its place with empty text, so there is one token out for
    // each entry in.
    std::string text = token.is_string() ? token.get<std::string>() : std::string();
    if (!qlm_base::is_valid_utf8(text)) text.clear();
    const float start = number(timestamps, i).value_or(0.0F);
    float end = start;
    // One duration in the list settles the rule for all tokens. With timestamps 0.5 and 0.8 and
    // durations of just 0.2, the ends are 0.7 and 0.8, the second token ending at its own start.
    // Without durations they are 0.8 and 0.8.
    if (durations != nullptr && !durations->empty()) {
      if (auto duration = number(durations, i)) end = start + *duration;
    } else if (auto next = number(timestamps, i + 1)) {
      end = *next;
    }
    out.push_back({std::move(text), start, end});
  }
  return out;
}

std::expected<transcribe::LoadedModels, std::string> load(const fs::path& install_base, const fs::path& program,
                                                          const fs::path& runtime) {
  // The files are looked at before the helper starts, so a missing one is named whatever else fails.
  auto vad_path = file(install_base, vad_model, vad_file);
  if (!vad_path) return std::unexpected(vad_path.error());
  auto helper = HelperProcess::start(program, runtime);
  if (!helper) return std::unexpected(helper.error());
  // Both models hold a share, so the handle lives until the last of them is gone.
  std::shared_ptr<HelperProcess> shared = std::move(*helper);
  auto detector = Silero::load(shared, install_base);
  if (!detector) return std::unexpected(detector.error());
  auto recognizer = Parakeet::load(shared, install_base, 2);
  if (!recognizer) return std::unexpected(recognizer.error());
  // The helper does the work; its waits for a processor are not this computer's slowness.
  // Asked on every batch the transcriber judges, so the helper's count is read through one open file.
  auto helper_waits = std::make_shared<const qlm_base::ProcessorWaits>(qlm_base::ProcessorWaits::of_process(shared->pid()));
  // Holds the reader alone and no share of the helper, so keeping this callable does not keep the
  // helper's handle alive.
  auto waited = [helper_waits]() -> std::optional<std::chrono::nanoseconds> { return helper_waits->read(); };
  return transcribe::LoadedModels{std::move(*detector), std::move(*recognizer), std::move(waited)};
}

std::shared_ptr<transcribe::Factory> consumer_factory(fs::path install_base) {
  // The callable owns its copy of the install path, and looks up the helper's program and runtime
  // when it runs, not now.
  return std::make_shared<transcribe::Factory>(
      [install_base = std::move(install_base)] {
        return load(install_base, HelperProcess::installed_program(), HelperProcess::installed_runtime());
      },
      transcribe::Options::defaults());
}

}  // namespace qlm_listen::speech

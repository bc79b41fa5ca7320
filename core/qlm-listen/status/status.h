// Where Listen stands, and what the operator asked it to hear. Plain values, copied whenever they
// cross a thread; the listener's worker is the only writer of the status.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qlm_listen::status {

enum class State : std::uint8_t { off, needs_models, downloading, preparing, ready, listening, unavailable };

// Why Listen cannot hear. Only meaningful with `State::unavailable`.
enum class Reason : std::uint8_t { no_input, permission_denied, below_hardware_floor, models_invalid, input_lost };

// Where the audio is heard. The numbers are the wire's.
enum class EngineKind : std::uint8_t { unspecified = 0, cloud = 1, this_computer = 2 };

struct Status {
  // Short words for the operator; never heard text. Empty for off.
  std::string detail;
  // 0..1 while downloading, else 0.
  float progress = 0.0F;
  // Stamped by the worker when it publishes.
  bool speech_files_installed = false;
  // Stamped by the worker when it publishes; unspecified outside ready and listening.
  EngineKind engine = EngineKind::unspecified;
  State state = State::off;
  // Read only when `state` is unavailable.
  Reason reason = Reason::no_input;
};

// What the operator asked Listen to hear.
struct Config {
  // An id as the capture backend lists it; empty is the system's default input.
  std::string input_id;
  // 1-based channel to hear; 0 (or one past the input's channels) mixes them all.
  std::uint16_t channel = 0;
  bool enabled = false;
};

// Two statuses are the same when every field is: progress compared as floats (so a NaN progress
// is never the same), and the reason only when both are unavailable. The worker publishes a status
// only when it is not the same as the last.
[[nodiscard]] bool same(const Status& a, const Status& b);

[[nodiscard]] Status with_state(State state, std::string detail);
[[nodiscard]] Status unavailable(Reason reason, std::string detail);

// The wire numbers of `ListenStatus`: the state counts from 1, and the reason is its position
// plus one for unavailable, else 0.
[[nodiscard]] int wire_state(const Status& status);
[[nodiscard]] int wire_reason(const Status& status);

[[nodiscard]] std::string_view name_of(State state);
[[nodiscard]] std::string_view name_of(Reason reason);
[[nodiscard]] std::string_view name_of(EngineKind engine);

// The words the engine puts into a status.
namespace words {
inline constexpr std::string_view not_installed = "Speech models are not installed yet";
inline constexpr std::string_view preparing = "Opening the audio input";
inline constexpr std::string_view ready = "Input open, waiting for audio";
inline constexpr std::string_view listening = "Hearing audio";
inline constexpr std::string_view no_input = "No audio input found";
inline constexpr std::string_view input_not_found = "Audio input not found";
inline constexpr std::string_view input_failed = "Audio input could not be opened";
inline constexpr std::string_view denied = "Microphone access is off for Quillmere";
inline constexpr std::string_view input_lost = "Audio input disconnected, retrying";
}  // namespace words

}  // namespace qlm_listen::status

// The engine's one contact with the computer's audio inputs: list them, open one, and hear every
// captured buffer as 32-bit float samples in the device's own channel count and rate.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace qlm_listen::source {

struct InputInfo {
  // The display name, or for the n-th input (n ≥ 2) of one name, the name, "#" and n. Stable for
  // as long as the set of devices stays the same. Callers treat it as opaque.
  std::string id;
  std::string name;
  std::uint16_t channels = 0;
  // At most one input of a list is the system's default.
  bool is_default = false;
};

struct OpenError {
  enum class Kind : std::uint8_t {
    // No input has the id, or the sound server says the device is gone.
    not_found,
    // The sound server refused access to the input.
    denied,
    // Anything else; `text` says what.
    failed,
  };
  Kind kind = Kind::failed;
  std::string text;
};

// Capture runs while this lives; destroying it stops the stream and lets go of the sink.
class CaptureHandle {
 public:
  CaptureHandle() = default;
  CaptureHandle(const CaptureHandle&) = delete;
  CaptureHandle& operator=(const CaptureHandle&) = delete;
  virtual ~CaptureHandle() = default;
};

// Where captured audio goes. Shared by the stream's handlers and callable from any thread.
class CaptureSink {
 public:
  virtual ~CaptureSink() = default;
  // One captured buffer, interleaved by channel, valid only during the call. Comes on the audio
  // thread, one buffer at a time, in capture order; the same channels and rate on every call of
  // one stream. Must not wait.
  virtual void frames(std::span<const float> samples, std::uint16_t channels, std::uint32_t rate) = 0;
  // The input ended. May come more than once, from any thread.
  virtual void lost() = 0;
};

// Shared between threads.
class Backend {
 public:
  virtual ~Backend() = default;
  // The inputs present now, in the sound server's order. Never fails: empty when they cannot be
  // listed. Any thread, also while a stream runs.
  [[nodiscard]] virtual std::vector<InputInfo> list_inputs() = 0;
  // Starts capture from the input with this id. On failure nothing runs and no reference to the
  // sink is kept.
  [[nodiscard]] virtual std::expected<std::unique_ptr<CaptureHandle>, OpenError> open(
      const std::string& id, std::shared_ptr<CaptureSink> sink) = 0;
};

}  // namespace qlm_listen::source

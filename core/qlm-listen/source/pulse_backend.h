// Capture from the sound server's sources through PulseAudio's client library. Every source is an
// input, monitors included; its id is its description, numbered when several share one. Every wait
// on the server is bounded, so a stuck server fails an operation instead of stopping the caller.
//
// Holds no state; one instance serves every thread. Each stream has a connection and a main-loop
// thread of its own, on which the sink's `frames` and `lost` are called.
#pragma once

#include <chrono>

#include "core/qlm-listen/source/backend.h"

namespace qlm_listen::source {

// How long any one exchange with the sound server may take.
inline constexpr std::chrono::seconds server_wait{5};
// The capture fragment asked for: 20 ms of audio, few enough wake-ups for a quiet room to cost little.
inline constexpr std::chrono::milliseconds fragment{20};

class PulseBackend final : public Backend {
 public:
  [[nodiscard]] std::vector<InputInfo> list_inputs() override;
  [[nodiscard]] std::expected<std::unique_ptr<CaptureHandle>, OpenError> open(
      const std::string& id, std::shared_ptr<CaptureSink> sink) override;
};

}  // namespace qlm_listen::source

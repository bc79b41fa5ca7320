// What the renderer's present reports say about one surface. Guarded by its output slot.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/qlm-live/events.h"

namespace qlm_frame {

// One present that missed this many refresh periods is a stall.
inline constexpr std::uint32_t stall_periods = 15;
// Missing this many periods for each present, on average, is sustained dropping.
inline constexpr std::uint32_t sustained_drop_periods = 10;

// Times that were not measured are 0.
struct Present {
  std::uint64_t seq = 0;
  std::uint64_t presented_ns = 0;
  std::uint32_t dropped = 0;
  std::uint32_t gpu_us = 0;
  std::uint32_t decode_us = 0;
};

class OutputHealth {
 public:
  // Without the time of registration, a surface that never presents is never called stalled.
  OutputHealth(std::uint32_t refresh_mhz, std::optional<std::uint64_t> registered_ns);

  // `target_ns` is when the frame was meant to show, if it is still known.
  void record(const Present& present, std::optional<std::uint64_t> target_ns);

  // Reports on the time since the last report, and starts a new interval.
  qlm_live::RenderHealth report(qlm_domain::OutputId output, std::uint64_t now);

 private:
  struct Interval {
    std::uint32_t presents = 0;
    std::uint32_t dropped = 0;
    std::uint32_t longest_run = 0;
    std::size_t gpu_samples = 0;
    std::array<std::uint32_t, 256> gpu_us{};  // a ring of the latest

    std::optional<float> gpu_p99_ms();
  };

  [[nodiscard]] bool is_stalled(std::uint64_t now) const;

  std::uint64_t stall_window_ns_;
  std::optional<std::uint64_t> registered_ns_;
  std::optional<Present> last_;
  std::optional<std::int64_t> last_drift_ns_;
  std::uint32_t dropped_ = 0;
  std::uint32_t seq_gaps_ = 0;
  Interval interval_;
};

}  // namespace qlm_frame

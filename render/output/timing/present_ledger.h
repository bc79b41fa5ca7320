// Keeps an output's accounts: every frame acquired is reported once, and every lost display period
// is charged once, to the next frame. Not synchronised.
#pragma once

#include "render/output/timing/frame_stats.h"

namespace qlm {

struct OutputStats {
  std::uint64_t acquired = 0;
  std::uint64_t presented = 0;
  std::uint64_t reported = 0;
  std::uint32_t inFlight = 0;
  std::uint64_t dropped = 0;          // periods lost
  std::uint64_t reportedDropped = 0;  // those of them that a report has carried
  std::uint64_t firstPresentNs = 0;
  std::uint64_t lastPresentNs = 0;
  std::uint64_t totalGpuMicroseconds = 0;
  std::uint32_t maxGpuMicroseconds = 0;
};

class PresentLedger {
 public:
  explicit PresentLedger(std::uint64_t framePeriodNs) : framePeriodNs_(framePeriodNs) {}

  // Periods that passed without a frame.
  void drop(std::uint32_t periods) { stats_.dropped += periods; }
  // A frame has been acquired.
  void open();
  // The open frame is over, whether or not it reached the screen. Answers it as it is to be reported.
  [[nodiscard]] FrameStats::Sample close(FrameStats::Sample sample);
  // When the output stops: a sample for the drops that no frame has carried, if there are any.
  [[nodiscard]] std::optional<FrameStats::Sample> flushDrops();

  [[nodiscard]] const OutputStats& stats() const { return stats_; }
  [[nodiscard]] FrameStats::Summary summary() const { return window_.summary(); }

 private:
  [[nodiscard]] std::uint32_t takeUnreportedDrops();

  std::uint64_t framePeriodNs_;
  std::uint64_t periodsRepeated_ = 0;
  OutputStats stats_;
  FrameStats::Window window_;
};

}  // namespace qlm

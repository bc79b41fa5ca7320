/*
 * Formats the overlay's lines from one summary of frame statistics, straight into fixed buffers. A
 * small wrapper type gives times and rates their two decimals, and a shared helper cuts each line
 * to the panel's width and notes the cut. Only the decode line can raise the alert flag.
 */
#include "render/diagnostics/hud_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace qlm {
namespace {

// A figure with two decimals; a dash for one that makes no sense.
struct Fixed {
  double value;
};

}  // namespace
}  // namespace qlm

// A specialisation has to stand in a namespace that encloses fmt, so qlm is closed before it and
// opened again after.
template <>
struct fmt::formatter<qlm::Fixed> : fmt::formatter<std::string_view> {
  auto format(qlm::Fixed figure, format_context& context) const {
    // NaN is not below zero, so the finite test is what catches it.
    if (figure.value < 0 || !std::isfinite(figure.value)) return fmt::format_to(context.out(), "-");
    constexpr double largestHundredths = 99'999'999;
    // Working in whole hundredths, 16.667 becomes 1667 and prints as 16.67, and 3.05 keeps its
    // zero through the two-digit padding. The cap keeps lround in range and the text no longer
    // than 999999.99.
    const long hundredths = std::lround(std::min(figure.value * 100, largestHundredths));
    return fmt::format_to(context.out(), "{}.{:02}", hundredths / 100, hundredths % 100);
  }
};

namespace qlm {
namespace {

template <class... Args>
HudLine line(fmt::format_string<Args...> pattern, Args&&... args) {
  HudLine line;
  // format_to_n stops writing at the limit but returns the full length, so a text of 60 gives a
  // count of 56 and sets truncated.
  const std::size_t needed =
      fmt::format_to_n(line.bytes.data(), HudLine::columns, pattern, std::forward<Args>(args)...).size;
  line.count = std::min(needed, HudLine::columns);
  line.truncated = needed > HudLine::columns;
  return line;
}

HudLine timingLine(std::string_view label, const FrameStats::Percentiles& times) {
  // Labels are padded to nine characters so that the figures of the timing lines start in the same
  // column.
  return line("{:9} P50 {} P99 {} MAX {}", label, Fixed{times.p50}, Fixed{times.p99}, Fixed{times.max});
}

HudLine decodeLine(const FrameStats::Summary& summary) {
  if (summary.decodedFrames <= 0) return line("DECODE MS  NO VIDEO IN WINDOW");
  HudLine decode = line("DECODE MS P50 {} P99 {}  {} CPU OF {}", Fixed{summary.driftMs.p50},
                        Fixed{summary.driftMs.p99}, summary.decodedOnCPU, summary.decodedFrames);
  // A single frame decoded on the processor is enough to turn the line red.
  decode.alert = summary.decodedOnCPU > 0;
  return decode;
}

}  // namespace

HudText hudText(const ScreenIdentity& identity, std::uint8_t slot, const FrameStats::Summary& summary,
                std::uint64_t totalDropped) {
  return {line("OUT {:016X} SLOT {}  {}X{}  {}HZ", identity.outputID(), slot, identity.widthPixels,
               identity.heightPixels, Fixed{identity.refreshMillihertz / 1000.0}),
          timingLine("FRAME MS", summary.frameMs),
          timingLine("GPU MS", summary.gpuMs),
          timingLine("CPU MS", summary.cpuMs),
          decodeLine(summary),
          line("DROP {} IN 1S  {} TOTAL  {} FRAMES", summary.dropped, totalDropped, summary.frames)};
}

}  // namespace qlm

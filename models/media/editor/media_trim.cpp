/*
 * Moves the start and end of a playlist's video and words its times for the track. Drags, arrow
 * keys and direct edits all pass through clamped, so the handles obey one set of bounds. The
 * points themselves live in the editor model: this code reads them there on each call and writes
 * them through editor_.change.
 */
#include "models/media/editor/media_trim.h"

#include <algorithm>
#include <cmath>

#include "models/media/editor/media_editor_model.h"
#include "platform/strings.h"

namespace qlm {
namespace {

constexpr std::uint64_t nsPerTenth = nsPerSecond / 10;

std::uint64_t before(std::uint64_t ns, std::uint64_t span) { return ns - std::min(ns, span); }

// Picks the smallest round step that divides the duration at most four whole times: 65 s gives 6
// at 10 s but 4 at 15 s, so 15 s. Beyond the table the hour step stays, and the labels grow in
// number.
std::uint64_t tickStepNs(std::uint64_t durationNs) {
  constexpr auto stepsInSeconds = std::to_array<std::uint64_t>({1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600});
  constexpr std::uint64_t mostSteps = 4;
  for (const auto seconds : stepsInSeconds) {
    if (durationNs / (seconds * nsPerSecond) <= mostSteps) return seconds * nsPerSecond;
  }
  return stepsInSeconds.back() * nsPerSecond;
}

}  // namespace

std::uint64_t MediaTrim::pointOf(MediaTrimHandle handle) const {
  return handle == MediaTrimHandle::start ? editor_.inPointNs() : editor_.outNs();
}

QString MediaTrim::summary() const {
  const std::uint64_t start = editor_.inPointNs();
  const std::uint64_t end = editor_.outNs();
  return qformat("{} → {} · plays {}", tenths(start), tenths(end), tenths(before(end, start)));
}

MediaTrim::DragTarget MediaTrim::dragTarget(MediaTrimHandle handle, std::uint64_t ns, double trackWidth) const {
  if (editor_.durationNs() != 0 && trackWidth > 0) {
    const std::uint64_t playhead = editor_.player.currentPlayheadNs();
    const auto apartNs = static_cast<double>(std::max(ns, playhead) - std::min(ns, playhead));
    // Measured in pixels, so the pull feels alike at any length: on a 500-pixel track of 100 s, a
    // playhead 1 s away is 5 pixels off and snaps. A playhead that the handle may not reach is
    // passed over.
    const double apart = apartNs * trackWidth / static_cast<double>(editor_.durationNs());
    if (apart <= snapDistance && clamped(handle, playhead) == playhead) return {playhead, true};
  }
  return {clamped(handle, ns)};
}

bool MediaTrim::setIn(std::uint64_t ns) {
  const std::uint64_t point = clamped(MediaTrimHandle::start, ns);
  return editor_.offersTrim() && editor_.change(editor_.inPointNs, point, "Trim start", [=](MediaItemRef& item) { item.set_in_point_ns(point); });
}

bool MediaTrim::setOut(std::uint64_t ns) {
  const std::uint64_t end = clamped(MediaTrimHandle::end, ns);
  // An end at the full duration is stored as zero.
  const std::uint64_t point = end == editor_.durationNs() ? 0 : end;
  const bool changed = editor_.offersTrim() && editor_.change(editor_.outPointNs, point, "Trim end", [=](MediaItemRef& item) { item.set_out_point_ns(point); });
  editor_.player.followOutPoint();
  return changed;
}

bool MediaTrim::set(MediaTrimHandle handle, std::uint64_t ns) {
  return handle == MediaTrimHandle::start ? setIn(ns) : setOut(ns);
}

bool MediaTrim::nudge(bool forward, bool bySecond) {
  const auto handle = focusedHandle();
  if (!handle) return false;
  // The answer of set is dropped: a focused handle already at its limit still counts as nudged.
  const std::uint64_t step = nudgeStepNs(editor_.player.frameRate(), bySecond);
  set(*handle, forward ? pointOf(*handle) + step : before(pointOf(*handle), step));
  return true;
}

QString MediaTrim::tenths(std::uint64_t ns) {
  // Counts half tenths, then rounds: 1.26 s is 25 halves, and (25 + 1) / 2 gives 13 tenths. The
  // clock text takes the rounded time, so 59.96 s carries over to a full minute.
  const std::uint64_t count = (ns / (nsPerTenth / 2) + 1) / 2;
  return qformat("{}.{}", clockText(count * nsPerTenth), count % 10);
}

std::vector<std::uint64_t> MediaTrim::ticks(std::uint64_t durationNs) {
  if (durationNs == 0) return {};
  const std::uint64_t step = tickStepNs(durationNs);
  std::vector<std::uint64_t> times;
  for (std::uint64_t time = 0; time < durationNs; time += step) times.push_back(time);
  // Its label would run into that of the duration.
  if (times.size() > 1 && durationNs - times.back() < step / 2) times.pop_back();
  times.push_back(durationNs);
  return times;
}

std::uint64_t MediaTrim::nudgeStepNs(std::optional<float> frameRate, bool bySecond) {
  constexpr double usualFrameRate = 30;
  if (bySecond) return nsPerSecond;
  // A missing, non-finite or below-one rate falls back to 30. At 25 frames a second the step is
  // 40,000,000 ns.
  const bool isKnown = frameRate && std::isfinite(*frameRate) && *frameRate >= 1;
  return static_cast<std::uint64_t>(std::llround(nsPerSecond / (isKnown ? *frameRate : usualFrameRate)));
}

std::uint64_t MediaTrim::clamped(MediaTrimHandle handle, std::uint64_t ns) const {
  if (handle == MediaTrimHandle::start) return std::min(ns, before(editor_.outNs(), minimumSpanNs));
  // The duration is applied last and wins: in a 0.6 s video, the end lands at 0.6 s.
  return std::min(std::max(ns, editor_.inPointNs() + minimumSpanNs), editor_.durationNs());
}

}  // namespace qlm

/*
 * Gathers present reports into totals and into one interval. Each record adds to both; report
 * reads both and then clears the interval alone, so dropped frames and sequence gaps keep growing
 * while the percentile, the stall and the sustained drops speak for the time since the last
 * report.
 */
#include "core/qlm-frame/health.h"

#include <algorithm>
#include <span>

#include "core/qlm-base/saturating.h"

namespace qlm_frame {
namespace {

using qlm_base::saturating_add;
using qlm_base::saturating_cast;
using qlm_base::saturating_sub;

constexpr std::uint32_t assumed_refresh_mhz = 60'000;

std::uint64_t period_ns(std::uint32_t refresh_mhz) {
  // Millihertz to nanoseconds: 60'000 gives 16'666'666 ns, so a stall window of 15 periods is
  // about 250 ms. A rate of 0 would divide by zero and is replaced.
  return 1'000 * qlm_live::second_ns / (refresh_mhz == 0 ? assumed_refresh_mhz : refresh_mhz);
}

std::optional<float> measured_ms(std::uint32_t microseconds) {
  return microseconds == 0 ? std::nullopt : std::optional(static_cast<float>(microseconds) / 1000);
}

}  // namespace

OutputHealth::OutputHealth(std::uint32_t refresh_mhz, std::optional<std::uint64_t> registered_ns)
    : stall_window_ns_(stall_periods * period_ns(refresh_mhz)), registered_ns_(registered_ns) {}

void OutputHealth::record(const Present& present, std::optional<std::uint64_t> target_ns) {
  // The unsigned difference wraps and the cast makes it signed: shown at 90 for a target of 100 is
  // -10, which means early.
  if (target_ns) last_drift_ns_ = static_cast<std::int64_t>(present.presented_ns - *target_ns);
  // Sequence 8 after 5 adds a gap of 2. A repeated or older number adds nothing, yet still becomes
  // the last one.
  if (last_ && present.seq > last_->seq) {
    seq_gaps_ = saturating_add(seq_gaps_, saturating_cast<std::uint32_t>(present.seq - last_->seq - 1));
  }
  last_ = present;
  dropped_ = saturating_add(dropped_, present.dropped);

  interval_.presents = saturating_add(interval_.presents, 1);
  interval_.dropped = saturating_add(interval_.dropped, present.dropped);
  interval_.longest_run = std::max(interval_.longest_run, present.dropped);
  if (present.gpu_us != 0)
    interval_.gpu_us[interval_.gpu_samples++ % interval_.gpu_us.size()] = present.gpu_us;
}

qlm_live::RenderHealth OutputHealth::report(qlm_domain::OutputId output, std::uint64_t now) {
  const bool stalled = is_stalled(now);
  const Present last = last_.value_or(Present{});
  const qlm_live::RenderHealth health{
      .output = output,
      .dropped_frames = dropped_,
      .seq_gaps = seq_gaps_,
      .gpu_ms = measured_ms(last.gpu_us),
      .gpu_p99_ms = interval_.gpu_p99_ms(),
      .decode_ms = measured_ms(last.decode_us),
      .last_drift_ns = last_drift_ns_,
      .stalled = stalled,
      .sustained_drops = !stalled && interval_.presents > 0 &&
                         interval_.dropped / interval_.presents >= sustained_drop_periods};
  interval_ = {};
  return health;
}

bool OutputHealth::is_stalled(std::uint64_t now) const {
  if (interval_.presents > 0) return interval_.longest_run >= stall_periods;
  // With no present in the interval, a surface that has presented before counts as stalled at
  // once; one that never has is first given the stall window.
  return last_ || (registered_ns_ && saturating_sub(now, *registered_ns_) >= stall_window_ns_);
}

std::optional<float> OutputHealth::Interval::gpu_p99_ms() {
  const auto samples = std::span(gpu_us).first(std::min(gpu_samples, gpu_us.size()));
  if (samples.empty()) return std::nullopt;
  // The rank is 99% of the count rounded up, less one for the index: 1 sample gives index 0, 100
  // give 98, 256 give 253. The partial sort reorders the ring, which report clears afterwards.
  const auto p99 = samples.begin() + (std::ssize(samples) * 99 + 99) / 100 - 1;
  std::ranges::nth_element(samples, p99);
  return measured_ms(*p99);
}

}  // namespace qlm_frame

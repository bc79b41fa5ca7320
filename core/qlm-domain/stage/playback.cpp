/*
 * Works out where a playhead should be from a stored position, the time it was stated and the
 * rate. Nothing is advanced in place: target_position computes the answer for the time given, and
 * paused and sought return a changed copy that starts from a new position and time.
 */
#include "core/qlm-domain/stage/playback.h"

#include <algorithm>
#include <cmath>

#include "core/qlm-base/saturating.h"

namespace qlm_domain {

using qlm_base::saturating_add;
using qlm_base::saturating_cast;
using qlm_base::saturating_sub;

std::optional<std::uint64_t> PlaybackState::end_ns() const {
  if (duration_ns != 0 && out_point_ns != 0) return std::min(duration_ns, out_point_ns);
  if (duration_ns != 0) return duration_ns;
  if (out_point_ns != 0) return out_point_ns;
  return std::nullopt;
}

std::uint64_t PlaybackState::target_position(std::uint64_t now_ns) const {
  if (!playing) return position_ns;
  const auto elapsed = static_cast<double>(saturating_sub(now_ns, as_of_ns));
  const double unbounded = static_cast<double>(position_ns) + rate * elapsed;
  // A rate that is infinite or not a number leaves the playhead where it was stated.
  if (!std::isfinite(unbounded)) return position_ns;

  const auto end = end_ns();
  // Without a usable range there is nothing to wrap or clamp to, so only the in point limits the
  // position.
  if (!end || in_point_ns >= *end) return std::max(in_point_ns, saturating_cast<std::uint64_t>(unbounded));

  const auto span = static_cast<double>(*end - in_point_ns);
  double offset = unbounded - static_cast<double>(in_point_ns);
  if (looping) {
    offset = std::fmod(offset, span);
    // fmod keeps the sign of its first argument. With a range of 10 to 30 and an unbounded 5, the
    // offset -5 becomes 15 and the position 25.
    if (offset < 0) offset += span;
  } else {
    offset = std::clamp(offset, 0.0, span);
  }
  return saturating_add(in_point_ns, saturating_cast<std::uint64_t>(offset));
}

std::optional<std::uint64_t> PlaybackState::remaining_ns(std::uint64_t now_ns) const {
  const auto end = end_ns();
  if (looping || !end) return std::nullopt;
  return saturating_sub(*end, target_position(now_ns));
}

PlaybackState PlaybackState::paused(std::uint64_t now_ns) const {
  if (!playing) return *this;
  PlaybackState state = *this;
  state.playing = false;
  state.position_ns = target_position(now_ns);
  state.as_of_ns = now_ns;
  return state;
}

PlaybackState PlaybackState::sought(std::uint64_t to_ns, std::uint64_t now_ns) const {
  PlaybackState state = *this;
  state.as_of_ns = now_ns;
  state.position_ns = std::max(to_ns, in_point_ns);
  // Applied last, so an end before the in point wins.
  if (const auto end = end_ns()) state.position_ns = std::min(state.position_ns, *end);
  return state;
}

}  // namespace qlm_domain

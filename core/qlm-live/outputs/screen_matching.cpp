/*
 * Grades how well a remembered screen fits an attached one, orders screens by place, and combines
 * both to pick the best fit from a list.
 */
#include "core/qlm-live/outputs/screen_matching.h"

#include <tuple>

namespace qlm_live {

std::optional<ScreenMatch> match_screen(const ScreenIdentity& remembered, const ScreenIdentity& attached) {
  if (attached.edid_hash) {
    return attached.edid_hash == remembered.edid_hash ? std::optional(ScreenMatch::Identity) : std::nullopt;
  }
  // Empty names are skipped, or two unnamed screens would match by name wherever they stand.
  if (!attached.name.empty() && attached.name == remembered.name) return ScreenMatch::Name;
  if (attached.position == remembered.position) return ScreenMatch::Position;
  return std::nullopt;
}

bool screen_precedes(const ScreenIdentity& a, const ScreenIdentity& b) {
  return std::tie(a.position.x, a.position.y, a.name) < std::tie(b.position.x, b.position.y, b.name);
}

std::optional<std::size_t> resolve_screen(const ScreenIdentity& remembered,
                                          std::span<const ScreenIdentity> attached) {
  std::optional<std::size_t> best;
  std::optional<ScreenMatch> best_match;
  for (std::size_t index = 0; index < attached.size(); ++index) {
    const auto match = match_screen(remembered, attached[index]);
    if (!match) continue;
    // A lower enumerator is the surer match. Between two matches by name at x 0 and 1920, the one
    // at 0 wins whatever the order of the list.
    if (!best || match < best_match ||
        (match == best_match && screen_precedes(attached[index], attached[*best]))) {
      best = index;
      best_match = match;
    }
  }
  return best;
}

}  // namespace qlm_live

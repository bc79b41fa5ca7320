/*
 * Keeps the list of scripture that went live down to one entry per label, newest first, by
 * replacing, sorting and then cutting.
 */
#include "core/qlm-store/settings/settings.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "core/qlm-base/text/text.h"

namespace qlm_store {
namespace {

std::string identity_of(const RecentReading& reading) { return qlm_base::to_lower(qlm_base::trim(reading.label)); }

}  // namespace

bool RecentReading::note(std::vector<RecentReading>& list, RecentReading reading) {
  // The list is edited in place, so only a copy can show whether anything changed in the end.
  const std::vector<RecentReading> before = list;
  if (const auto same = std::ranges::find(list, identity_of(reading), identity_of); same != list.end()) {
    // Readings are recorded in the background, so an earlier one can arrive late.
    if (same->went_live_unix_ms > reading.went_live_unix_ms) reading = std::move(*same);
    list.erase(same);
  }
  list.push_back(std::move(reading));
  std::ranges::stable_sort(list, std::greater{}, &RecentReading::went_live_unix_ms);
  // Cut after the sort, so the oldest goes: a late reading older than twenty kept ones is dropped
  // again, and the answer is false.
  if (list.size() > most_kept) list.resize(most_kept);
  return list != before;
}

}  // namespace qlm_store

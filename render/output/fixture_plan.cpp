/*
 * Sorts the open screens, then gives each its fixture by position and lists what is left over on
 * either side.
 */
#include "render/output/fixture_plan.h"

#include <algorithm>

namespace qlm {

FixturePlan FixturePlan::make(std::span<const std::string> fixtures, std::vector<ScreenIdentity> open,
                              std::span<const std::uint32_t> screenOrder) {
  // A screen's rank is its position in screenOrder, and an absent one gets the length. With the
  // order 7, 3, screen 3 ranks 1 and screen 9 ranks 2, behind both.
  std::ranges::stable_sort(open, {}, [&](const ScreenIdentity& screen) {
    return std::pair(std::ranges::find(screenOrder, screen.displayID) - screenOrder.begin(),
                     screen.outputID());
  });

  FixturePlan plan;
  const bool isShared = fixtures.size() == 1;
  for (std::size_t index = 0; index < open.size(); ++index) {
    if (isShared || index < fixtures.size()) {
      plan.assignments.push_back({open[index], fixtures[isShared ? 0 : index]});
    } else {
      plan.bareOutputs.push_back(open[index]);
    }
  }
  // The size check keeps the start of the range inside the list: three fixtures on two screens
  // leave the third. A lone fixture is never surplus, even with no screen open.
  if (!isShared && fixtures.size() > open.size())
    plan.surplusFixtures.assign(fixtures.begin() + open.size(), fixtures.end());
  return plan;
}

}  // namespace qlm

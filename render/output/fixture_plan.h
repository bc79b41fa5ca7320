// Pairs test pictures with the screens that are open, in a stable order. Pure.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/screens/screen_identity.h"

namespace qlm {

struct FixturePlan {
  struct Assignment {
    ScreenIdentity identity;
    std::string path;

    bool operator==(const Assignment&) const = default;
  };

  std::vector<Assignment> assignments;
  std::vector<std::string> surplusFixtures;
  std::vector<ScreenIdentity> bareOutputs;

  // Screens go in the order of their display ids in `screenOrder`, the rest after them by output
  // id. A single fixture is shown on every screen.
  [[nodiscard]] static FixturePlan make(std::span<const std::string> fixtures,
                                        std::vector<ScreenIdentity> open,
                                        std::span<const std::uint32_t> screenOrder);

  bool operator==(const FixturePlan&) const = default;
};

}  // namespace qlm

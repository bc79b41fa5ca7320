// The outputs that a host has registered with the engine, and their slots. Main thread only.
#pragma once

#include <bitset>
#include <map>
#include <optional>

#include "core/include/quillmere.h"
#include "platform/screens/screen_identity.h"

namespace qlm {

class OutputRegistry {
 public:
  explicit OutputRegistry(QlmCore* core) : core_(core) {}

  [[nodiscard]] std::optional<std::uint8_t> lowestFreeSlot() const;
  // False, with the reason logged, when the engine refuses.
  [[nodiscard]] bool add(const ScreenIdentity& identity, std::uint8_t slot);
  // An output that the engine will not let go of is held back, with its slot, until it does.
  void remove(std::uint32_t displayID);
  void retryHeldBack();

  [[nodiscard]] bool isHeldBack(std::uint32_t displayID) const { return heldBack_.contains(displayID); }
  [[nodiscard]] int heldBackCount() const { return static_cast<int>(heldBack_.size()); }

 private:
  struct Registration {
    std::uint64_t outputID;
    std::uint8_t slot;
  };

  [[nodiscard]] bool release(const Registration& registration);

  QlmCore* core_;
  std::map<std::uint32_t, Registration> open_;
  std::map<std::uint32_t, Registration> heldBack_;
  std::bitset<QLM_MAX_OUTPUT_SLOTS> usedSlots_;
};

}  // namespace qlm

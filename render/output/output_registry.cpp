/*
 * Registers outputs with the core and finds slots for them. A slot stays taken from a successful
 * `add` until the core no longer has the output. If the core will not let go, the registration
 * moves from `open_` to `heldBack_`, its slot still taken, until `retryHeldBack` succeeds.
 */
#include "render/output/output_registry.h"

#include <algorithm>
#include <bit>
#include <thread>

#include "platform/log.h"

namespace qlm {
namespace {

// A core that stays busy blocks the caller for 5 x 20 = 100 ms per output.
constexpr int unregisterAttempts = 5;
constexpr std::chrono::milliseconds unregisterPause{20};

}  // namespace

std::optional<std::uint8_t> OutputRegistry::lowestFreeSlot() const {
  // Checked first, as 64 used slots would count to 64, one past the last. With slots 0, 1 and 3
  // used, the count of trailing ones gives 2.
  if (usedSlots_.all()) return std::nullopt;
  return std::countr_one(usedSlots_.to_ullong());
}

bool OutputRegistry::add(const ScreenIdentity& identity, std::uint8_t slot) {
  const QlmOutputInfo info{.output = identity.outputID(),
                           .slot = slot,
                           .width = identity.widthPixels,
                           .height = identity.heightPixels,
                           .refresh_mhz = identity.refreshMillihertz,
                           .scale = identity.scale};
  // `screen` points into this string, so it must live until the register call returns.
  const std::string name = utf8(identity.name);
  QlmScreenRecord screen{
      .has_edid_hash = 1, .name = name.c_str(), .x = identity.positionX, .y = identity.positionY};
  std::ranges::copy(identity.edidHash, screen.edid_hash);

  if (const QlmStatus status = qlm_output_register(core_, &info, &screen); status != QLM_OK) {
    logError("qlm_output_register failed for display {} ({}): status {}", identity.displayID, name,
             static_cast<int>(status));
    return false;
  }
  usedSlots_.set(slot);
  open_[identity.displayID] = {info.output, slot};
  return true;
}

void OutputRegistry::remove(std::uint32_t displayID) {
  auto entry = open_.extract(displayID);
  if (!entry || release(entry.mapped())) return;
  logError(
      "display {} is still registered in core as output {:x}; its slot {} is held back and the display will "
      "not "
      "reopen until it unregisters",
      displayID, entry.mapped().outputID, entry.mapped().slot);
  heldBack_.insert(std::move(entry));
}

void OutputRegistry::retryHeldBack() {
  std::erase_if(heldBack_, [this](const auto& entry) {
    if (!release(entry.second)) return false;
    logInfo("output {:x} finally unregistered; slot {} is free", entry.second.outputID, entry.second.slot);
    return true;
  });
}

bool OutputRegistry::release(const Registration& registration) {
  for (int attempt = 1; attempt <= unregisterAttempts; ++attempt) {
    const QlmStatus status = qlm_output_unregister(core_, registration.outputID);
    // An output that the core does not know counts as released. Of the other answers only BUSY is
    // tried again.
    if (status == QLM_OK || status == QLM_ERR_NOT_FOUND) {
      usedSlots_.reset(registration.slot);
      return true;
    }
    if (status != QLM_ERR_BUSY) break;
    logInfo("qlm_output_unregister({:x}) is BUSY, retry {}", registration.outputID, attempt);
    std::this_thread::sleep_for(unregisterPause);
  }
  return false;
}

}  // namespace qlm

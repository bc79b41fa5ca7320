/*
 * Maps output ids to slots and passes calls on to them. Acquiring, presenting and draining health
 * take the slot's shared pointer under the registry's lock and drop that lock before calling the
 * slot, so a long evaluation on one output does not hold up the others. Unregistering and
 * releasing call the slot with the lock still held.
 */
#include "core/qlm-frame/frame_registry.h"

#include <tuple>
#include <utility>

#include "core/qlm-frame/output_slot.h"

namespace qlm_frame {
namespace {

using qlm_live::RenderHealth;

bool is_valid(const QlmOutputInfo& info) {
  return info.slot < QLM_MAX_OUTPUT_SLOTS && info.reserved == 0 && info.width > 0 && info.height > 0 &&
         info.scale > 0;
}

// Tuples compare from the left, so a stall outranks sustained drops, and those outrank a bare
// count: (true, false, 0) beats (false, true, 900).
auto severity(const RenderHealth& health) {
  return std::tuple(health.stalled, health.sustained_drops, health.dropped_frames);
}

template <typename Shared>
bool set_once(Shared& member, Shared value) {
  if (member) return false;
  member = std::move(value);
  return true;
}

}  // namespace

bool FrameRegistry::attach_snapshot(std::shared_ptr<const qlm_live::SnapshotSlot> snapshot) {
  const std::lock_guard lock(mutex_);
  return set_once(snapshot_, std::move(snapshot));
}

bool FrameRegistry::attach_clock(std::shared_ptr<const qlm_live::Clock> clock) {
  const std::lock_guard lock(mutex_);
  return set_once(clock_, std::move(clock));
}

QlmStatus FrameRegistry::output_register(const QlmOutputInfo& info,
                                         std::optional<qlm_domain::ScreenIdentity> screen) {
  if (!is_valid(info)) return QLM_ERR_INVALID_ARG;
  const std::lock_guard lock(mutex_);
  if (outputs_.contains(info.output)) return QLM_ERR_BUSY;
  const auto now = clock_ ? std::optional(clock_->now_ns()) : std::nullopt;
  outputs_.emplace(info.output, std::make_shared<OutputSlot>(info, std::move(screen), now));
  return QLM_OK;
}

QlmStatus FrameRegistry::output_unregister(std::uint64_t output) {
  const std::lock_guard lock(mutex_);
  const auto found = outputs_.find(output);
  if (found == outputs_.end()) return QLM_ERR_NOT_FOUND;
  // Closing comes before erasing: a slot with a lent frame refuses and stays in the map, where
  // that frame can still be released.
  if (!found->second->close()) return QLM_ERR_BUSY;
  outputs_.erase(found);
  return QLM_OK;
}

std::vector<std::uint64_t> FrameRegistry::output_ids() const {
  const std::lock_guard lock(mutex_);
  std::vector<std::uint64_t> ids;
  for (const auto& [id, slot] : outputs_) ids.push_back(id);
  return ids;
}

QlmStatus FrameRegistry::frame_acquire(std::uint64_t output, std::uint64_t target_present_ns,
                                       const QlmFrame*& frame) {
  const auto slot = find(output);
  if (!slot) return QLM_ERR_NOT_FOUND;
  return slot->acquire(*snapshot_or_empty().load(), target_present_ns, frame);
}

// Only the pointer is given, so the slots are asked in turn, and the first that recognises the
// address ends the loan.
QlmStatus FrameRegistry::frame_release(const QlmFrame* frame) {
  const std::lock_guard lock(mutex_);
  for (const auto& [id, slot] : outputs_) {
    if (slot->release(frame)) return QLM_OK;
  }
  return QLM_ERR_NOT_FOUND;
}

QlmStatus FrameRegistry::frame_presented(std::uint64_t output, const Present& present) {
  const auto slot = find(output);
  if (!slot) return QLM_ERR_NOT_FOUND;
  slot->presented(present);
  return QLM_OK;
}

void FrameRegistry::drain_health(qlm_live::EventSink& events) {
  std::unique_lock lock(mutex_);
  if (!snapshot_) return;
  const qlm_live::SharedSnapshot scene = snapshot_->load_full();
  const std::uint64_t now = clock_ ? clock_->now_ns() : 0;
  // The mutex is not recursive, and output_ids and find below lock it themselves.
  lock.unlock();

  std::map<qlm_domain::OutputId, RenderHealth> worst;
  for (const std::uint64_t id : output_ids()) {
    // The output may have been unregistered since the ids were listed; find then gives null and it
    // is skipped.
    const auto slot = find(id);
    const auto health = slot ? slot->take_health(*scene, now) : std::nullopt;
    if (!health) continue;
    RenderHealth& kept = worst.try_emplace(health->output, *health).first->second;
    // Only a strictly worse report replaces the kept one, so on a tie the surface with the lower
    // id speaks.
    if (severity(*health) > severity(kept)) kept = *health;
  }
  for (const auto& [output, health] : worst) events.emit(health);
}

std::shared_ptr<OutputSlot> FrameRegistry::find(std::uint64_t output) const {
  const std::lock_guard lock(mutex_);
  const auto found = outputs_.find(output);
  return found == outputs_.end() ? nullptr : found->second;
}

const qlm_live::SnapshotSlot& FrameRegistry::snapshot_or_empty() {
  const std::lock_guard lock(mutex_);
  // Filling the member here makes a later attach_snapshot fail, so the slot is never replaced and
  // the returned reference outlives the lock.
  if (!snapshot_) snapshot_ = std::make_shared<const qlm_live::SnapshotSlot>();
  return *snapshot_;
}

}  // namespace qlm_frame

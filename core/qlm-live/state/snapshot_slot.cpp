#include "core/qlm-live/state/snapshot_slot.h"

#include <utility>

namespace qlm_live {

SnapshotSlot::SnapshotSlot()
    : current_(std::make_unique<const SharedSnapshot>(std::make_shared<const SceneSnapshot>())),
      visible_(current_.get()) {}

void SnapshotSlot::store(SharedSnapshot scene) {
  auto next = std::make_unique<const SharedSnapshot>(std::move(scene));
  replaced_.push_back(std::move(current_));
  current_ = std::move(next);
  visible_.store(current_.get());
  release_replaced();
}

void SnapshotSlot::release_replaced() {
  // A reader that arrives after this test can only find the current scene.
  if (readers_.load() == 0) replaced_.clear();
}

}  // namespace qlm_live

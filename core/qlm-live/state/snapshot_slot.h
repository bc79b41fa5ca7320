// Hands the newest scene from the live thread to its readers. Reading never waits, allocates or
// frees, so a render thread may do it for every frame. One thread stores; any thread loads.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/qlm-live/state/snapshot.h"

namespace qlm_live {

using SharedSnapshot = std::shared_ptr<const SceneSnapshot>;

class SnapshotSlot {
 public:
  // A short read on the caller's stack. While any lives, replaced scenes are kept.
  class [[nodiscard]] Borrow {
   public:
    Borrow(const Borrow&) = delete;
    Borrow& operator=(const Borrow&) = delete;
    ~Borrow() { readers_.fetch_sub(1); }

    const SceneSnapshot& operator*() const { return **scene_; }
    const SceneSnapshot* operator->() const { return scene_->get(); }

   private:
    friend class SnapshotSlot;

    // The reader is counted before it looks, so the writer cannot miss it.
    explicit Borrow(const SnapshotSlot& slot) : readers_(slot.readers_) {
      readers_.fetch_add(1);
      scene_ = slot.visible_.load();
    }

    std::atomic<std::uint32_t>& readers_;
    const SharedSnapshot* scene_;
  };

  // Starts with an empty scene, numbered 0.
  SnapshotSlot();

  Borrow load() const { return Borrow(*this); }
  // A reference that may be kept.
  [[nodiscard]] SharedSnapshot load_full() const { return *load().scene_; }

  void store(SharedSnapshot scene);
  // Lets go of replaced scenes, unless one is being read just now. Only for the storing thread.
  void release_replaced();

 private:
  std::unique_ptr<const SharedSnapshot> current_;
  std::vector<std::unique_ptr<const SharedSnapshot>> replaced_;
  std::atomic<const SharedSnapshot*> visible_;
  mutable std::atomic<std::uint32_t> readers_{0};
};

}  // namespace qlm_live

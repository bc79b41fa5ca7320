// Says when an output's refreshes fall. Where the swap waits for the display, the pacer follows
// it; where it does not, the pacer keeps the beat itself, on absolute deadlines. One thread.
#pragma once

#include <cstdint>

namespace qlm {

class FramePacer {
 public:
  FramePacer(std::uint64_t periodNs, bool maySwapBlock) : periodNs_(periodNs), maySwapBlock_(maySwapBlock) {}

  // The refresh last aimed at or reached; the next frame should be begun then. 0 at first.
  [[nodiscard]] std::uint64_t refreshNs() const { return refreshNs_; }

  // Aims at the first refresh that is still to come.
  std::uint64_t aim(std::uint64_t nowNs) {
    refreshNs_ = (refreshNs_ == 0 ? nowNs : refreshNs_) + periodNs_;
    return catchUp(nowNs + 1);
  }

  // The refresh that shows a frame whose swap was over at `nowNs`.
  std::uint64_t reach(std::uint64_t nowNs) {
    const bool hasWaitedForDisplay = maySwapBlock_ && nowNs + periodNs_ / 2 >= refreshNs_;
    return hasWaitedForDisplay ? refreshNs_ = nowNs : catchUp(nowNs);
  }

 private:
  std::uint64_t catchUp(std::uint64_t ns) {
    if (refreshNs_ < ns) refreshNs_ += (ns - refreshNs_ + periodNs_ - 1) / periodNs_ * periodNs_;
    return refreshNs_;
  }

  std::uint64_t periodNs_;
  bool maySwapBlock_;
  std::uint64_t refreshNs_ = 0;
};

}  // namespace qlm

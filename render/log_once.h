// Keeps a failure that recurs at every frame from flooding the log. One thread at a time.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace qlm {

class LogOnce {
 public:
  // True the first time that an id is seen; always false once 256 ids have been.
  [[nodiscard]] bool isFirst(std::uint64_t id) {
    const std::span seen(ids_.data(), count_);
    if (count_ == ids_.size() || std::ranges::find(seen, id) != seen.end()) return false;
    ids_[count_++] = id;
    return true;
  }

 private:
  std::array<std::uint64_t, 256> ids_{};
  std::size_t count_ = 0;
};

}  // namespace qlm

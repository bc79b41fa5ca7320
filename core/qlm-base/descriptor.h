// Owns a file descriptor that is not a file's, such as a pipe's, and closes it.
#pragma once

#include <unistd.h>

#include <utility>

namespace qlm_base {

class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  Descriptor(Descriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, none)) {}
  Descriptor& operator=(Descriptor other) noexcept {
    std::swap(descriptor_, other.descriptor_);
    return *this;
  }
  ~Descriptor() {
    if (is_open()) close(descriptor_);
  }

  [[nodiscard]] int get() const { return descriptor_; }
  [[nodiscard]] bool is_open() const { return descriptor_ != none; }

 private:
  static constexpr int none = -1;

  int descriptor_ = none;
};

}  // namespace qlm_base

// A value and the mutex that guards it, as one thing. Any thread.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <utility>

namespace qlm_base {

// Access to a guarded value for as long as this lives.
template <typename T>
class Locked {
 public:
  Locked(T& value, std::unique_lock<std::mutex> lock) : value_(&value), lock_(std::move(lock)) {}

  T& operator*() const { return *value_; }
  T* operator->() const { return value_; }

  // For waiting on a condition variable.
  [[nodiscard]] std::unique_lock<std::mutex>& unique_lock() { return lock_; }

 private:
  T* value_;
  std::unique_lock<std::mutex> lock_;
};

template <typename T>
class Guarded {
 public:
  Guarded() = default;
  explicit Guarded(T value) : value_(std::move(value)) {}
  template <typename... Arguments>
  explicit Guarded(std::in_place_t, Arguments&&... arguments)
      : value_(std::forward<Arguments>(arguments)...) {}

  [[nodiscard]] Locked<T> lock() { return {value_, std::unique_lock(mutex_)}; }
  [[nodiscard]] Locked<const T> lock() const { return {value_, std::unique_lock(mutex_)}; }

  // Nothing when another thread holds the lock.
  [[nodiscard]] std::optional<Locked<T>> try_lock() {
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock) return std::nullopt;
    return Locked<T>(value_, std::move(lock));
  }

  // Calls `use` under the lock. Its result is returned by value, so no reference outlives the lock.
  template <typename Use>
  auto with(Use&& use) {
    return std::invoke(std::forward<Use>(use), *lock());
  }
  template <typename Use>
  auto with(Use&& use) const {
    return std::invoke(std::forward<Use>(use), *lock());
  }

  [[nodiscard]] T copy() const { return *lock(); }

  // Stores `value`. The old one is handed back, so it is destroyed outside the lock.
  T exchange(T value) { return std::exchange(*lock(), std::move(value)); }

 private:
  mutable std::mutex mutex_;
  T value_{};
};

}  // namespace qlm_base

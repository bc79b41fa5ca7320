// A bounded first-in, first-out queue between threads. Any number of senders and receivers.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <expected>
#include <limits>
#include <mutex>
#include <optional>
#include <utility>

namespace qlm_base {

enum class SendResult { sent, full, closed };
enum class ReceiveFailure { timed_out, closed };

template <typename T>
class Channel {
 public:
  static constexpr std::size_t unbounded = std::numeric_limits<std::size_t>::max();

  explicit Channel(std::size_t capacity) : capacity_(capacity) {}

  // Never waits. A value that is not sent is left with the caller.
  [[nodiscard]] SendResult try_send(T&& value) {
    const std::scoped_lock lock(mutex_);
    return push(std::move(value));
  }

  // Waits for room. False when the channel is closed.
  bool send(T value) {
    std::unique_lock lock(mutex_);
    has_room_.wait(lock, [this] { return closed_ || items_.size() < capacity_; });
    return push(std::move(value)) == SendResult::sent;
  }

  // Waits for a value. Nothing once the channel is closed and drained.
  [[nodiscard]] std::optional<T> receive() {
    std::unique_lock lock(mutex_);
    has_item_.wait(lock, [this] { return is_ready(); });
    return pop();
  }

  [[nodiscard]] std::optional<T> try_receive() {
    const std::scoped_lock lock(mutex_);
    return pop();
  }

  [[nodiscard]] std::expected<T, ReceiveFailure> receive_until(
      std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    has_item_.wait_until(lock, deadline, [this] { return is_ready(); });
    if (auto value = pop()) return std::move(*value);
    return std::unexpected(closed_ ? ReceiveFailure::closed : ReceiveFailure::timed_out);
  }

  [[nodiscard]] std::expected<T, ReceiveFailure> receive_for(std::chrono::nanoseconds timeout) {
    return receive_until(std::chrono::steady_clock::now() + timeout);
  }

  // Refuses further values and wakes every waiter. What is queued can still be received.
  void close() {
    const std::scoped_lock lock(mutex_);
    closed_ = true;
    has_item_.notify_all();
    has_room_.notify_all();
  }

  [[nodiscard]] std::size_t size() const {
    const std::scoped_lock lock(mutex_);
    return items_.size();
  }

 private:
  [[nodiscard]] bool is_ready() const { return closed_ || !items_.empty(); }

  SendResult push(T&& value) {
    if (closed_) return SendResult::closed;
    if (items_.size() >= capacity_) return SendResult::full;
    items_.push_back(std::move(value));
    has_item_.notify_one();
    return SendResult::sent;
  }

  std::optional<T> pop() {
    if (items_.empty()) return std::nullopt;
    std::optional<T> value(std::move(items_.front()));
    items_.pop_front();
    has_room_.notify_one();
    return value;
  }

  const std::size_t capacity_;
  mutable std::mutex mutex_;
  std::condition_variable has_item_;
  std::condition_variable has_room_;
  std::deque<T> items_;
  bool closed_ = false;
};

}  // namespace qlm_base

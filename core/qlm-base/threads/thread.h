// Named threads, so that debuggers and profilers say who is who.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <concepts>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace qlm_base {

// Linux keeps the first fifteen bytes of the name.
void name_this_thread(std::string_view name);

// Makes the calling thread, and the threads that it starts from then on, give way to threads of
// ordinary priority when the cores are all busy: for drawing that only the operator's window waits
// for, which must not slow an output's frame down. Answers whether the system allowed it.
bool lower_this_thread_priority();

// How long, in all, a thread has been ready to run but waiting for a processor, as the kernel
// counts it: the calling thread's, or the main thread's of another process of ours. Nothing where
// the kernel keeps no such count or the process has gone.
[[nodiscard]] std::optional<std::chrono::nanoseconds> time_waiting_for_processor();
[[nodiscard]] std::optional<std::chrono::nanoseconds> time_waiting_for_processor(pid_t process);

// The same count, read as often as needed through a file kept open, so that a reading costs one
// read and no lookup of a path: for a thread that asks many times a second.
class ProcessorWaits {
 public:
  // The calling thread's, whichever thread reads it later.
  [[nodiscard]] static ProcessorWaits of_this_thread();
  // The main thread's of another process of ours.
  [[nodiscard]] static ProcessorWaits of_process(pid_t process);

  ProcessorWaits(ProcessorWaits&& other) noexcept : file_(std::exchange(other.file_, -1)) {}
  ProcessorWaits& operator=(ProcessorWaits&& other) noexcept;
  ProcessorWaits(const ProcessorWaits&) = delete;
  ProcessorWaits& operator=(const ProcessorWaits&) = delete;
  ~ProcessorWaits();

  // Nothing where the kernel keeps no such count or the thread has gone.
  [[nodiscard]] std::optional<std::chrono::nanoseconds> read() const;

 private:
  explicit ProcessorWaits(int file) : file_(file) {}
  int file_ = -1;
};

// Starts `body`, which may take a `std::stop_token`. The thread is asked to stop and is joined
// when the result is destroyed. The body catches its own failures.
template <typename Body>
[[nodiscard]] std::jthread start_thread(std::string name, Body body) {
  return std::jthread([name = std::move(name), body = std::move(body)](const std::stop_token& stop) mutable {
    name_this_thread(name);
    if constexpr (std::invocable<Body&, std::stop_token>) {
      body(stop);
    } else {
      body();
    }
  });
}

}  // namespace qlm_base

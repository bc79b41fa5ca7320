// For benchmarks that have an event loop: letting it run, and what that cost. Main thread only.
#pragma once

#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <ctime>

namespace qlm_bench {

// Runs the event loop, sleeping whenever it is idle.
inline void runFor(std::chrono::milliseconds span) {
  QEventLoop loop;
  QTimer::singleShot(span, &loop, &QEventLoop::quit);
  loop.exec();
}

// The processor time that the calling thread has used.
inline std::chrono::nanoseconds threadTime() {
  timespec time{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
  return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

}  // namespace qlm_bench

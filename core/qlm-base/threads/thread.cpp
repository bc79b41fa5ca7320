#include "core/qlm-base/threads/thread.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <string>

#include "core/qlm-base/text/utf8.h"

namespace qlm_base {

void name_this_thread(std::string_view name) {
  constexpr std::size_t longest_name = 15;
  pthread_setname_np(pthread_self(), std::string(truncate_utf8(name, longest_name)).c_str());
}

// On Linux a nice value belongs to each thread, and a new thread takes that of the one starting it.
bool lower_this_thread_priority() {
  constexpr int lowered_by = 10;
  constexpr int lowest = 19;
  const auto self = static_cast<id_t>(gettid());
  errno = 0;
  const int now = getpriority(PRIO_PROCESS, self);
  if (errno != 0) return false;
  return setpriority(PRIO_PROCESS, self, std::min(now + lowered_by, lowest)) == 0;
}

namespace {

// The second of schedstat's three numbers: nanoseconds spent on a run queue. The file is one short
// line, read with one call from its start, which makes the kernel write it afresh.
std::optional<std::chrono::nanoseconds> waited_in(int file) {
  if (file < 0) return std::nullopt;
  char line[96];
  const ssize_t got = pread(file, line, sizeof line, 0);
  if (got <= 0) return std::nullopt;
  const char* end = line + got;
  const char* at = std::find(static_cast<const char*>(line), end, ' ');
  if (at == end) return std::nullopt;
  unsigned long long waited = 0;
  const auto [stop, error] = std::from_chars(at + 1, end, waited);
  if (error != std::errc() || stop == at + 1) return std::nullopt;
  return std::chrono::nanoseconds(static_cast<std::chrono::nanoseconds::rep>(waited));
}

int open_schedstat(pid_t process) {
  if (process <= 0) return -1;
  return open(("/proc/" + std::to_string(process) + "/schedstat").c_str(), O_RDONLY | O_CLOEXEC);
}

}  // namespace

ProcessorWaits ProcessorWaits::of_this_thread() {
  return ProcessorWaits(open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC));
}

ProcessorWaits ProcessorWaits::of_process(pid_t process) { return ProcessorWaits(open_schedstat(process)); }

ProcessorWaits& ProcessorWaits::operator=(ProcessorWaits&& other) noexcept {
  if (this != &other) {
    if (file_ >= 0) close(file_);
    file_ = std::exchange(other.file_, -1);
  }
  return *this;
}

ProcessorWaits::~ProcessorWaits() {
  if (file_ >= 0) close(file_);
}

std::optional<std::chrono::nanoseconds> ProcessorWaits::read() const { return waited_in(file_); }

std::optional<std::chrono::nanoseconds> time_waiting_for_processor() { return ProcessorWaits::of_this_thread().read(); }

std::optional<std::chrono::nanoseconds> time_waiting_for_processor(pid_t process) {
  return ProcessorWaits::of_process(process).read();
}

}  // namespace qlm_base

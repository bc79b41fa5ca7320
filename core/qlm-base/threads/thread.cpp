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
// line, read with one call.
std::optional<std::chrono::nanoseconds> waited_in(const char* path) {
  const int file = open(path, O_RDONLY | O_CLOEXEC);
  if (file < 0) return std::nullopt;
  char line[96];
  const ssize_t got = read(file, line, sizeof line);
  close(file);
  if (got <= 0) return std::nullopt;
  const char* end = line + got;
  const char* at = std::find(static_cast<const char*>(line), end, ' ');
  if (at == end) return std::nullopt;
  unsigned long long waited = 0;
  const auto [stop, error] = std::from_chars(at + 1, end, waited);
  if (error != std::errc() || stop == at + 1) return std::nullopt;
  return std::chrono::nanoseconds(static_cast<std::chrono::nanoseconds::rep>(waited));
}

}  // namespace

std::optional<std::chrono::nanoseconds> time_waiting_for_processor() { return waited_in("/proc/thread-self/schedstat"); }

std::optional<std::chrono::nanoseconds> time_waiting_for_processor(pid_t process) {
  if (process <= 0) return std::nullopt;
  return waited_in(("/proc/" + std::to_string(process) + "/schedstat").c_str());
}

}  // namespace qlm_base

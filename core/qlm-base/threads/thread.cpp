#include "core/qlm-base/threads/thread.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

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

}  // namespace qlm_base

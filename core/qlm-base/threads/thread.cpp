#include "core/qlm-base/threads/thread.h"

#include <pthread.h>

#include "core/qlm-base/text/utf8.h"

namespace qlm_base {

void name_this_thread(std::string_view name) {
  constexpr std::size_t longest_name = 15;
  pthread_setname_np(pthread_self(), std::string(truncate_utf8(name, longest_name)).c_str());
}

}  // namespace qlm_base

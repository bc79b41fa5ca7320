// The threads of this process, as the kernel lists them. Linux only.
#pragma once

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>

namespace qlm_test {

// The ids of this process's threads that go by the name (the kernel keeps fifteen bytes of it).
// A new thread takes the name of the one that started it, so a named thread's helpers, such as
// a decoder's frame threads, are listed with it.
inline std::set<int> threads_named(std::string_view name) {
  std::set<int> found;
  std::error_code failed;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", failed)) {
    std::ifstream comm(task.path() / "comm");
    std::string line;
    if (std::getline(comm, line) && line == name.substr(0, 15)) found.insert(std::stoi(task.path().filename()));
  }
  return found;
}

}  // namespace qlm_test

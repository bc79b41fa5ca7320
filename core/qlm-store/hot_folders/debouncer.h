// Tells when a file has finished arriving: its size has stayed the same for a while. Paths are
// relative to the library root. One thread at a time.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qlm_store::hot_folders {

class Debouncer {
 public:
  static constexpr std::uint64_t settle_ns = 1'500'000'000;

  // True when the file has settled, which also forgets it. One that a writer still holds open has not,
  // whatever its size does: a copy over a slow network may stall for longer than the settling time.
  [[nodiscard]] bool observe_at(const std::string& path, std::uint64_t size, std::uint64_t now_ns,
                                bool being_written = false);
  // Forgets the path and everything below it.
  void clear_under(const std::string& path);
  [[nodiscard]] std::vector<std::string> pending() const;

 private:
  struct PathState {
    std::uint64_t size = 0;
    std::uint64_t since_ns = 0;
  };

  std::map<std::string, PathState> files_;
};

}  // namespace qlm_store::hot_folders

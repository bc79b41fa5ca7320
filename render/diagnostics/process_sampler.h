// Records the whole process's processor time and memory in a CSV file, on a thread of its own: a
// row when it is made, one at every interval, and a last one when it is destroyed.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "core/qlm-base/files.h"

namespace qlm {

class ProcessSampler {
 public:
  static constexpr const char* environmentKey = "QLM_RENDER_SAMPLES";

  struct Sample {
    std::uint64_t wallNs = 0;  // on the monotonic clock
    std::uint64_t userCpuNs = 0;
    std::uint64_t systemCpuNs = 0;
    std::uint64_t residentBytes = 0;
    std::uint64_t footprintBytes = 0;  // resident, less what is shared or backed by files
  };

  // Null when sampling is off.
  [[nodiscard]] static std::unique_ptr<ProcessSampler> fromEnvironment(std::chrono::milliseconds interval);
  // Throws FileError.
  ProcessSampler(const std::filesystem::path& path, std::chrono::milliseconds interval);

  // Any thread. Nothing when the system will not say.
  [[nodiscard]] static std::optional<Sample> read();

 private:
  void sampleOnce();

  qlm_base::File file_;
  std::jthread thread_;
};

}  // namespace qlm

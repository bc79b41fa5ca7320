// Re-encodes a video into an MP4 copy that plays smoothly on the outputs. `encode` blocks until it
// is over, so call it off the main thread; the job may be cancelled from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace qlm::VideoOptimizer {

// A field left at 0 keeps the source's value or takes a sensible one.
struct Target {
  std::uint32_t width = 0;  // upright
  std::uint32_t height = 0;
  float frameRate = 0;
  std::uint32_t keyframeIntervalMs = 0;
  std::uint32_t keyframeIntervalFrames = 0;
  std::uint64_t videoBitrate = 0;
  std::uint64_t audioBitrate = 0;

  bool operator==(const Target&) const = default;
};

class Job {
 public:
  void cancel() { isCancelled_ = true; }
  [[nodiscard]] bool isCancelled() const { return isCancelled_; }

 private:
  std::atomic<bool> isCancelled_ = false;
};

struct Outcome {
  enum class Kind { failed, done, cancelled };

  Kind kind = Kind::done;
  std::string reason;  // why it failed

  bool operator==(const Outcome&) const = default;
};

// `progress` hears whole percentages as fractions, never decreasing, on the calling thread. Unless
// the outcome is `done`, nothing is left at the destination.
Outcome encode(const std::filesystem::path& source, const std::filesystem::path& destination,
               const Target& target, const Job& job, const std::function<void(double)>& progress);

}  // namespace qlm::VideoOptimizer

// Listens to the test desktop's sound card and notes, on the monotonic clock, when the room goes
// from quiet to loud and back.
#pragma once

#include <signal.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

#include "core/qlm-base/clock.h"
#include "core/qlm-base/guarded.h"

namespace qlm_test {

class RoomRecorder {
 public:
  RoomRecorder()
      : pipe_(popen("echo $$; exec parec -d room.monitor --latency-msec=5 --format=float32le --channels=1 "
                    "--rate=48000",
                    "re")) {
    std::array<char, 32> line{};
    if (std::fgets(line.data(), line.size(), pipe_) != nullptr) recorder_ = std::atoi(line.data());
    listener_ = std::jthread([this] { listen(); });
  }

  ~RoomRecorder() {
    if (recorder_ > 0) kill(recorder_, SIGTERM);
    listener_.join();
    pclose(pipe_);
  }

  bool isListening() const { return heard_.lock()->isListening; }
  bool isLoud() const { return heard_.lock()->isLoud; }
  // When each stretch of sound began.
  std::vector<std::uint64_t> onsetsNs() const { return heard_.lock()->onsetsNs; }

 private:
  struct Heard {
    bool isListening = false;
    bool isLoud = false;
    std::vector<std::uint64_t> onsetsNs;
  };

  void listen() {
    constexpr int blocksBetweenStretches = 50;
    constexpr std::uint64_t sampleNs = 1'000'000'000 / 48'000;
    int quietBlocks = blocksBetweenStretches;
    std::array<float, 240> samples;  // 5 ms
    while (std::fread(samples.data(), sizeof samples, 1, pipe_) == 1) {
      const std::uint64_t readNs = qlm_base::now_ns();
      const auto firstLoud = std::ranges::find_if(samples, [](float sample) { return sample > 0.1F; });
      const bool isLoud = firstLoud != samples.end();
      const auto heard = heard_.lock();
      heard->isListening = true;
      heard->isLoud = isLoud;
      // A dropout on a busy machine does not make a new stretch. A block arrives once it has all
      // played, so its stretch began as long before as the samples from the first loud one on last.
      if (isLoud && quietBlocks >= blocksBetweenStretches)
        heard->onsetsNs.push_back(readNs - static_cast<std::uint64_t>(samples.end() - firstLoud) * sampleNs);
      quietBlocks = isLoud ? 0 : quietBlocks + 1;
    }
  }

  std::FILE* pipe_;
  pid_t recorder_ = 0;
  qlm_base::Guarded<Heard> heard_;
  std::jthread listener_;
};

}  // namespace qlm_test

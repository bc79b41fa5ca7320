// Listen's speech fixtures as the build leaves them: the real voice-activity model and the test
// transducer, installed into a model folder, and words spoken by espeak-ng as 16 kHz samples.
#pragma once

#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/qlm-listen/speech/speech.h"
#include "core/qlm-listen/transcribe/factory.h"
#include "tests/support/temp_dir.h"

namespace qlm_listen::testing {

inline std::filesystem::path fixtures_folder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "fixtures" / "listen";
}

// Copies the fixtures under <base>/listen in the layout the recognisers open.
inline void install_speech_fixtures(const std::filesystem::path& base) {
  namespace fs = std::filesystem;
  const fs::path vad = base / "listen" / speech::vad_model;
  const fs::path asr = base / "listen" / speech::asr_model;
  fs::create_directories(vad);
  fs::create_directories(asr);
  fs::copy_file(fixtures_folder() / "silero_vad.onnx", vad / speech::vad_file, fs::copy_options::overwrite_existing);
  for (const char* name : {"encoder.int8.onnx", "decoder.int8.onnx", "joiner.int8.onnx", "tokens.txt"}) {
    fs::copy_file(fixtures_folder() / name, asr / name, fs::copy_options::overwrite_existing);
  }
}

// The words as espeak-ng says them, with a second of silence before and after, at 16 kHz.
inline std::vector<float> spoken(const std::string& words) {
  const qlm_test::TempDir folder;
  const auto wav = folder / "spoken.wav";
  const std::string command = "espeak-ng -v en-us -w '" + (folder / "raw.wav").string() + "' '" + words +
                              "' && sox -V1 -q '" + (folder / "raw.wav").string() + "' -r 16000 -c 1 -b 16 '" +
                              wav.string() + "' pad 1 1";
  if (std::system(command.c_str()) != 0) return {};
  std::ifstream file(wav, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
  auto samples = transcribe::parse_wav(std::as_bytes(std::span(bytes)));
  return samples ? *samples : std::vector<float>{};
}

// Keeps the calling thread, and the threads and programs it starts from then on, on one processor
// that `count` threads of ordinary priority keep busy, as other work does on a loaded computer.
// The busy threads stop when it goes, or after a minute whatever happens.
class BusyProcessor {
 public:
  explicit BusyProcessor(int count) {
    CPU_ZERO(&before_);
    sched_getaffinity(0, sizeof before_, &before_);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0; --cpu) {
      if (CPU_ISSET(cpu, &before_)) {
        CPU_SET(cpu, &one);
        break;
      }
    }
    pinned_ = sched_setaffinity(0, sizeof one, &one) == 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (int k = 0; k < count; ++k) {
      busy_.emplace_back([this, until] {
        while (!stop_.load(std::memory_order_relaxed) && std::chrono::steady_clock::now() < until) {
        }
      });
    }
  }
  BusyProcessor(const BusyProcessor&) = delete;
  BusyProcessor& operator=(const BusyProcessor&) = delete;
  ~BusyProcessor() {
    stop_ = true;
    busy_.clear();
    sched_setaffinity(0, sizeof before_, &before_);
  }

  [[nodiscard]] bool pinned() const { return pinned_; }

 private:
  cpu_set_t before_;
  bool pinned_ = false;
  std::atomic<bool> stop_{false};
  std::vector<std::jthread> busy_;
};

}  // namespace qlm_listen::testing

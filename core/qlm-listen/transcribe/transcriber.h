// One on-computer transcriber per open input, and the shelf its factory shares among them.
//
// A transcriber's thread "qlm-listen-asr" takes the models from the shelf (loading them when it
// is empty), checks once per shelf generation that this computer recognises fast enough, then
// cuts the offered audio into segments and hands each finished one to the events sink. Dropping
// the transcriber never waits for the thread; it only guarantees that no transcript is delivered
// after the drop returns. Transcript text goes nowhere but that sink.
#pragma once

#include <atomic>
#include <condition_variable>
#include <thread>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "core/qlm-listen/listener/contracts.h"
#include "core/qlm-listen/transcribe/factory.h"

namespace qlm_listen::transcribe {

// Shared by a factory and every thread of its transcribers.
struct Shelf {
  explicit Shelf(Loader loader) : load(std::move(loader)) {}

  // Listen was switched off: idle models go now, lent ones when they come back.
  void disabled();
  [[nodiscard]] std::uint64_t generation() const;
  // Whether loaded models wait on the shelf.
  [[nodiscard]] bool stored() const;

  struct Empty {};
  struct Lent {};
  struct Stock {
    std::variant<Empty, LoadedModels, Lent> slot = Empty{};
    // The benchmark's outcome and the generation it was measured under.
    std::optional<std::pair<std::uint64_t, Readiness>> verdict;
    std::uint64_t generation = 0;
  };

  std::mutex loader_mutex;
  Loader load;
  mutable std::mutex stock_mutex;
  Stock stock;
  std::condition_variable returned;
};

// What a transcriber shares with its thread.
struct TranscriberState {
  std::condition_variable arrived;
  // False once the transcriber is dropped; held while segments are delivered.
  std::mutex publishing_mutex;
  bool publishing = true;

  std::mutex mutex;
  Readiness readiness;
  std::vector<float> pending;
  std::uint64_t lost = 0;
  std::shared_ptr<Events> events;
  bool stopped = false;
};

// The threads of a factory's transcribers, joined by the factory.
struct TranscriberThreads {
  struct Running {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
    std::weak_ptr<TranscriberState> state;
  };
  std::mutex mutex;
  std::vector<Running> running;

  // Joins the threads that have ended.
  void reap();
  // Stops every transcriber still alive and joins every thread.
  void stop_all();
};

class Transcriber final : public Consumer {
 public:
  // The thread is handed to `threads` when given; else it is let go.
  Transcriber(std::shared_ptr<Shelf> shelf, Options options, TranscriberThreads* threads = nullptr);
  ~Transcriber() override;

  // Copies the samples for the thread, dropping the oldest beyond the backlog. Never blocks.
  void process(std::span<const float> samples, const std::shared_ptr<Events>& events) override;
  [[nodiscard]] Readiness readiness() override;
  // The cloud engine says this computer itself when it falls back to a transcriber.
  [[nodiscard]] status::EngineKind engine() override { return status::EngineKind::unspecified; }

 private:
  std::shared_ptr<TranscriberState> state_;
  std::size_t backlog_;
};

// Real-time factor of one recognition of `samples`: seconds taken per second of audio, leaving
// out the time spent waiting for a processor that other work held.
[[nodiscard]] double measure(LoadedModels& models, std::span<const float> samples);

}  // namespace qlm_listen::transcribe

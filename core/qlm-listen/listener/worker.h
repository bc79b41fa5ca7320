// The listener's worker: the one thread that decides Listen's status. Owned by its thread; nothing
// here is shared but the listener's two locked records, the message queue and the ring.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/qlm-listen/convert/converter.h"
#include "core/qlm-listen/listener/contracts.h"
#include "core/qlm-listen/listener/listener.h"
#include "core/qlm-listen/listener/messages.h"
#include "core/qlm-listen/ring/ring.h"
#include "core/qlm-listen/source/backend.h"

namespace qlm_listen {

// The capture sink of one open attempt: converts on the audio thread and writes into the ring.
class ListenSink final : public source::CaptureSink {
 public:
  ListenSink(Sender sender, ring::Producer producer, std::uint16_t channel, std::uint64_t generation)
      : sender_(std::move(sender)), producer_(std::move(producer)), converter_(channel), generation_(generation) {}

  void frames(std::span<const float> samples, std::uint16_t channels, std::uint32_t rate) override;
  void lost() override;

 private:
  Sender sender_;
  ring::Producer producer_;
  std::mutex converter_mutex_;
  convert::Converter converter_;
  std::uint64_t generation_;
};

class Worker {
 public:
  using Clock = std::chrono::steady_clock;

  struct Parts {
    std::shared_ptr<MessageQueue> queue;
    std::shared_ptr<source::Backend> backend;
    std::shared_ptr<Events> events;
    std::shared_ptr<Consumers> consumers;
    ring::Producer producer;
    ring::Consumer ring;
    std::shared_ptr<Listener::Shared> shared;
    std::chrono::nanoseconds retry_interval;
  };

  explicit Worker(Parts parts);
  // Runs until told to shut down, then closes the input.
  void run();

 private:
  struct Open {
    std::string input_id;
    // Destroyed after the capture stops.
    std::unique_ptr<Consumer> consumer;
    std::unique_ptr<source::CaptureHandle> capture;
    std::uint64_t generation = 0;
    std::uint16_t channel = 0;
  };
  enum class Attempt : std::uint8_t { first, retry };

  // False when the worker must stop.
  bool handle(Msg message);
  void apply();
  void open_input(Attempt attempt);
  void close_input();
  void drain_ring();
  void publish(status::Status status);
  void retry_later() { retry_at_ = Clock::now() + retry_interval_; }
  [[nodiscard]] bool last_is(status::State state) const { return last_.state == state; }
  // One pass over the audio; true when samples came.
  bool hear();

  std::shared_ptr<MessageQueue> queue_;
  status::Config config_;
  status::Status last_;
  std::vector<float> buffer_;
  std::optional<Open> open_;
  std::optional<std::string> remembered_input_;
  Models models_ = Models::missing(std::string(status::words::not_installed));
  std::chrono::nanoseconds retry_interval_;
  std::optional<Clock::time_point> retry_at_;
  std::shared_ptr<source::Backend> backend_;
  std::shared_ptr<Events> events_;
  std::shared_ptr<Consumers> consumers_;
  ring::Consumer ring_;
  ring::Producer producer_;
  std::shared_ptr<Listener::Shared> shared_;
  std::uint64_t generation_ = 0;
  bool speech_installed_ = false;
  bool failed_ = false;
  // Whether the ring's memory has been made resident, which waits for the first input.
  bool ring_resident_ = false;
};

}  // namespace qlm_listen

// The one entry through which the engine drives Listen. Behind it runs the worker "qlm-listen",
// which alone decides the status: it opens the input, binds a consumer to it, moves 16 kHz mono
// samples from the ring into the consumer and reports every new status.
//
// Made and dropped by the dispatcher. Every operation may be called from any thread but the
// worker's; `configure`, `set_models` and `shutdown` wait for the worker, the rest never do.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/qlm-base/guarded.h"
#include "core/qlm-listen/listener/contracts.h"
#include "core/qlm-listen/listener/messages.h"
#include "core/qlm-listen/source/backend.h"
#include "core/qlm-listen/status/status.h"

namespace qlm_listen {

struct ListenerOptions {
  // Samples the ring holds; rounded up to a power of two, at least 2. 524288 is 32.768 s.
  std::size_t ring_capacity = 524288;
  // Between attempts to reopen a lost input.
  std::chrono::nanoseconds retry_interval = std::chrono::milliseconds(500);
};

// This computer's capture backend: PulseAudio's sources.
[[nodiscard]] std::shared_ptr<source::Backend> default_backend();

class Listener {
 public:
  // Starts the worker at once with the status off; nothing is published until it changes. If the
  // thread cannot start, the listener works without it and answers its last status.
  [[nodiscard]] static std::unique_ptr<Listener> with_consumers(std::shared_ptr<source::Backend> backend,
                                                                std::shared_ptr<Events> events,
                                                                std::shared_ptr<Consumers> consumers,
                                                                ListenerOptions options = {});
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;
  // Shuts down.
  ~Listener();

  // The status the worker settled on after taking the config.
  status::Status configure(status::Config config);
  status::Status set_models(Models models);
  // Installed for true; missing with the usual words for false.
  status::Status set_models_ready(bool installed);
  // Asks the worker to settle again; reports only a change.
  void refresh();
  [[nodiscard]] Refresher refresher() const;
  // What model jobs send through.
  [[nodiscard]] Sender sender() const;

  [[nodiscard]] status::Status status() const;
  [[nodiscard]] status::Config config() const;
  [[nodiscard]] std::vector<source::InputInfo> list_inputs() const;
  [[nodiscard]] const std::shared_ptr<source::Backend>& backend() const { return backend_; }

  // Stops the worker and waits for its thread. A second call returns at once.
  void shutdown();

  struct Shared {
    qlm_base::Guarded<status::Status> status;
    qlm_base::Guarded<status::Config> config;
  };

 private:
  Listener(std::shared_ptr<source::Backend> backend, std::shared_ptr<MessageQueue> queue,
           std::shared_ptr<Shared> shared);
  status::Status ask(Msg message, std::future<status::Status> answer);

  std::shared_ptr<source::Backend> backend_;
  std::shared_ptr<MessageQueue> queue_;
  std::shared_ptr<Shared> shared_;
  std::mutex join_mutex_;
  std::thread worker_;
};

}  // namespace qlm_listen

/*
 * Starts the worker thread and turns calls from other threads into messages on its queue.
 * Questions carry a promise and block on its future; status and config are read as copies from
 * state shared with the worker. Shutdown stops the worker, joins it, then closes and empties the
 * queue, in that order.
 */
#include "core/qlm-listen/listener/listener.h"

#include <system_error>

#include "core/qlm-base/threads/thread.h"
#include "core/qlm-listen/listener/worker.h"

namespace qlm_listen {

std::unique_ptr<Listener> Listener::with_consumers(std::shared_ptr<source::Backend> backend,
                                                   std::shared_ptr<Events> events,
                                                   std::shared_ptr<Consumers> consumers, ListenerOptions options) {
  auto [producer, ring] = ring::make_ring(options.ring_capacity);
  auto queue = std::make_shared<MessageQueue>(MessageQueue::unbounded);
  auto shared = std::make_shared<Shared>();
  // Runs on the calling thread, before the worker exists, so the factory has its starting value
  // before any other call from the worker.
  consumers->speech(false);

  // The backend is copied here because the worker's parts below take the original by move.
  std::unique_ptr<Listener> listener(new Listener(backend, queue, shared));
  auto worker = std::make_unique<Worker>(Worker::Parts{
      .queue = queue,
      .backend = std::move(backend),
      .events = std::move(events),
      .consumers = std::move(consumers),
      .producer = std::move(producer),
      .ring = std::move(ring),
      .shared = shared,
      .retry_interval = options.retry_interval,
  });
  try {
    listener->worker_ = std::thread([worker = std::move(worker)] {
      qlm_base::name_this_thread("qlm-listen");
      worker->run();
    });
  } catch (const std::system_error&) {
    // Without a worker every send fails and the listener answers its last status: off.
    queue->close();
  }
  return listener;
}

Listener::Listener(std::shared_ptr<source::Backend> backend, std::shared_ptr<MessageQueue> queue,
                   std::shared_ptr<Shared> shared)
    : backend_(std::move(backend)), queue_(std::move(queue)), shared_(std::move(shared)) {}

Listener::~Listener() { shutdown(); }

// Falls back on the last published status in two cases: the queue refuses the message, or the
// message is destroyed unanswered, which breaks its promise and makes get throw.
status::Status Listener::ask(Msg message, std::future<status::Status> answer) {
  if (!Sender(queue_).send(std::move(message))) return status();
  try {
    return answer.get();
  } catch (const std::future_error&) {
    return status();
  }
}

status::Status Listener::configure(status::Config config) {
  StatusReply reply;
  // The future must be taken before the reply moves into the message.
  auto answer = reply.get_future();
  return ask(Msg{Msg::Configure{std::move(config), std::move(reply)}}, std::move(answer));
}

status::Status Listener::set_models(Models models) {
  StatusReply reply;
  auto answer = reply.get_future();
  return ask(Msg{Msg::SetModels{std::move(models), std::move(reply)}}, std::move(answer));
}

status::Status Listener::set_models_ready(bool installed) {
  return set_models(installed ? Models::installed() : Models::missing(std::string(status::words::not_installed)));
}

void Listener::refresh() { Sender(queue_).send(Msg{Msg::Refresh{false}}); }

Refresher Listener::refresher() const { return Refresher(Sender(queue_)); }

Sender Listener::sender() const { return Sender(queue_); }

status::Status Listener::status() const { return shared_->status.copy(); }

status::Config Listener::config() const { return shared_->config.copy(); }

std::vector<source::InputInfo> Listener::list_inputs() const { return backend_->list_inputs(); }

void Listener::shutdown() {
  std::promise<void> done;
  auto acknowledged = done.get_future();
  if (Sender(queue_).send(Msg{Msg::Shutdown{std::move(done)}})) {
    try {
      acknowledged.get();
    } catch (const std::future_error&) {
    }
  }
  // Moving the thread out under the lock lets just one of several concurrent callers join it; the
  // others find nothing joinable. The join itself runs without the lock.
  std::thread worker;
  {
    const std::scoped_lock lock(join_mutex_);
    worker = std::move(worker_);
  }
  if (worker.joinable()) worker.join();
  // Later sends fail quietly, and a question that came too late is let go unanswered.
  queue_->close();
  // Destroying the leftover messages breaks their promises and wakes callers blocked in ask.
  // Closing comes first, or a message sent after the drain could leave its caller waiting forever.
  while (queue_->try_receive()) {
  }
}

}  // namespace qlm_listen

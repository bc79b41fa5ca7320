/*
 * Settles what the listener reports by running one loop over queued messages, audio in the ring
 * and a retry deadline. Messages change the config, the models or the speech flag, after which
 * apply() opens or closes the input to fit and publish() passes on a status that differs from the
 * last. Audio comes in on another thread through ListenSink, which writes the ring and rings the
 * bell; hear() takes it out and feeds the open consumer. Each open attempt gets its own generation
 * number, so a late loss report cannot close the input that followed.
 */
#include "core/qlm-listen/listener/worker.h"

#include <cmath>
#include <utility>

#include "core/qlm-base/overloaded.h"

namespace qlm_listen {
namespace {

using status::Reason;
using status::State;
using status::Status;
namespace words = status::words;

// Sound above this magnitude turns ready into listening.
constexpr float hearing_threshold = 0.001F;
// Longest single wait. The consumer's readiness and engine are polled rather than announced, so
// this bounds how late a change in them is noticed.
constexpr auto idle_wait = std::chrono::milliseconds(20);

}  // namespace

// The converted span is written to the ring under the same lock, so another call cannot run the
// converter while its result is still being read. A block that converts to nothing does not wake
// the worker.
void ListenSink::frames(std::span<const float> samples, std::uint16_t channels, std::uint32_t rate) {
  const std::scoped_lock lock(converter_mutex_);
  const std::span<const float> mono = converter_.process(samples, channels, rate);
  producer_.write(mono);
  if (!mono.empty()) sender_.wake();
}

// Only posts a message; the worker thread does the closing, after comparing the generation.
void ListenSink::lost() { sender_.send(Msg{Msg::Lost{generation_}}); }

Worker::Worker(Parts parts)
    : queue_(std::move(parts.queue)),
      retry_interval_(parts.retry_interval),
      backend_(std::move(parts.backend)),
      events_(std::move(parts.events)),
      consumers_(std::move(parts.consumers)),
      ring_(std::move(parts.ring)),
      producer_(std::move(parts.producer)),
      shared_(std::move(parts.shared)) {
  // hear() clears and refills this buffer on each pass, so the room is taken once here.
  buffer_.reserve(ring::pop_limit);
}

void Worker::run() {
  for (;;) {
    // The state is checked again when the deadline falls due, because messages handled since may
    // have disabled Listen or changed the status. A retry that fails sets a new deadline itself.
    if (retry_at_ && Clock::now() >= *retry_at_) {
      retry_at_.reset();
      if (last_is(State::unavailable) && last_.reason == Reason::input_lost && config_.enabled &&
          (speech_installed_ || !consumers_->needs_files()) && !open_) {
        open_input(Attempt::retry);
      }
    }

    // Taken before looking for messages and audio, so that whatever comes after wakes the wait.
    const std::uint32_t seen = queue_->bell.seen();
    // Messages go before audio: after each one the loop starts over, and hear() runs once the
    // queue is found empty.
    if (auto message = queue_->try_receive()) {
      if (!handle(std::move(*message))) break;
      continue;
    }

    const bool heard = hear();

    if (open_) {
      const Readiness readiness = open_->consumer->readiness();
      if (readiness.failed()) {
        const Reason reason = readiness.kind == Readiness::Kind::below_hardware_floor ? Reason::below_hardware_floor
                                                                                       : Reason::models_invalid;
        close_input();
        // Keeps apply() from reopening the input on the next message, which would only replace
        // this status with preparing.
        failed_ = true;
        publish(status::unavailable(reason, readiness.detail));
      } else if ((last_is(State::ready) || last_is(State::listening)) && open_->consumer->engine() != last_.engine) {
        // publish() reads the engine afresh, so passing the last status again is enough to report
        // the change.
        publish(last_);
      }
    }
    // One pop may leave samples behind, so look again before waiting.
    if (heard) continue;

    // Woken by a message, by the capture's next write into the ring, or by the deadline.
    auto deadline = Clock::now() + idle_wait;
    // With a retry due in 5 ms, the wait is 5 ms instead of 20.
    if (retry_at_ && *retry_at_ < deadline) deadline = *retry_at_;
    queue_->bell.wait_until(seen, deadline);
    if (auto message = queue_->try_receive(); message && !handle(std::move(*message))) break;
  }
  close_input();
}

bool Worker::hear() {
  if (!open_) return false;
  buffer_.clear();
  if (ring_.pop(buffer_) == 0) return false;
  // Only ready turns into listening, so the scan stops once sound was heard: a sample of -0.002
  // has magnitude 0.002 and is enough. The new state is published before the samples reach the
  // consumer, ahead of the events they cause.
  if (open_->consumer->readiness().kind == Readiness::Kind::ready && last_is(State::ready)) {
    for (const float sample : buffer_) {
      if (std::fabs(sample) > hearing_threshold) {
        publish(status::with_state(State::listening, std::string(words::listening)));
        break;
      }
    }
  }
  open_->consumer->process(buffer_, events_);
  return true;
}

bool Worker::handle(Msg message) {
  return std::visit(
      qlm_base::Overloaded{
          [this](Msg::Configure& configure) {
            // The only place that clears failed_: after a model failure Listen has to be turned
            // off and on again, and a different input alone does not help.
            if (!configure.config.enabled) {
              failed_ = false;
              consumers_->disabled();
            }
            config_ = configure.config;
            *shared_->config.lock() = config_;
            apply();
            // Answered after apply(), so the reply holds the settled status.
            configure.reply.set_value(last_);
            return true;
          },
          [this](Msg::SetModels& set) {
            // The other kinds leave the flag alone: a download in progress says nothing about the
            // speech files already there.
            if (set.models.kind == Models::Kind::missing && speech_installed_) {
              consumers_->speech(false);
              speech_installed_ = false;
            } else if (set.models.kind == Models::Kind::installed && !speech_installed_) {
              consumers_->speech(true);
              speech_installed_ = true;
            }
            models_ = std::move(set.models);
            apply();
            // apply() may return without publishing, for example when the input stays open; this
            // still carries a changed speech flag out.
            publish(last_);
            if (set.reply) set.reply->set_value(last_);
            return true;
          },
          [this](const Msg::Speech& speech) {
            if (speech.installed != speech_installed_) {
              consumers_->speech(speech.installed);
              speech_installed_ = speech.installed;
            }
            apply();
            publish(last_);
            return true;
          },
          [this](const Msg::Refresh& refresh) {
            apply();
            // Sent directly, because publish() drops a status that equals the last one.
            if (refresh.emit) events_->status(last_);
            return true;
          },
          [this](const Msg::Lost& lost) {
            // If input 3 was replaced by 4, a late Lost{3} matches nothing and is ignored.
            if (open_ && open_->generation == lost.generation) {
              // Not close_input(), which would forget remembered_input_, and the retry needs it.
              open_.reset();
              drain_ring();
              retry_later();
              publish(status::unavailable(Reason::input_lost, std::string(words::input_lost)));
            }
            return true;
          },
          [this](Msg::Shutdown& shutdown) {
            close_input();
            publish(Status{});
            // Set last, so whoever waits on it finds the input closed and the final status
            // published.
            shutdown.done.set_value();
            return false;
          },
      },
      message.body);
}

void Worker::apply() {
  const bool gated = !speech_installed_ && consumers_->needs_files();
  // Model trouble takes over the status only while Listen is off or cannot run without the files.
  // Otherwise a download goes on beside an open input without closing it.
  if (gated || !config_.enabled) {
    switch (models_.kind) {
      case Models::Kind::downloading: {
        close_input();
        Status status = status::with_state(State::downloading, models_.detail);
        status.progress = models_.progress;
        publish(std::move(status));
        return;
      }
      case Models::Kind::failed:
        close_input();
        publish(status::with_state(State::needs_models, models_.detail));
        return;
      case Models::Kind::invalid:
        close_input();
        publish(status::unavailable(Reason::models_invalid, models_.detail));
        return;
      case Models::Kind::missing:
      case Models::Kind::installed: break;
    }
  }
  if (!config_.enabled) {
    close_input();
    publish(Status{});
    return;
  }
  if (failed_) return;
  if (gated) {
    close_input();
    publish(status::with_state(State::needs_models, models_.kind == Models::Kind::missing
                                                         ? models_.detail
                                                         : std::string(words::not_installed)));
    return;
  }
  // Compares the configured id, not the one it resolved to: with an empty id, a running capture
  // stays on the device picked when it opened.
  if (open_ && open_->input_id == config_.input_id && open_->channel == config_.channel) return;
  close_input();
  open_input(Attempt::first);
}

// A first attempt publishes its outcome. A retry that fails stays silent and keeps the input_lost
// status, which run() requires before it tries again; success and a denied permission are
// published either way.
void Worker::open_input(Attempt attempt) {
  if (attempt == Attempt::first) publish(status::with_state(State::preparing, std::string(words::preparing)));

  std::optional<std::string> id;
  // A configured input is retried by its remembered id without listing devices. With no configured
  // id the list is read again, so the retry may land on a new default.
  if (attempt == Attempt::retry && !config_.input_id.empty()) {
    if (!remembered_input_) {
      retry_later();
      return;
    }
    id = remembered_input_;
  } else {
    const std::vector<source::InputInfo> inputs = backend_->list_inputs();
    if (!config_.input_id.empty()) {
      for (const auto& input : inputs) {
        if (input.id == config_.input_id) {
          id = input.id;
          break;
        }
      }
    } else {
      for (const auto& input : inputs) {
        if (input.is_default) {
          id = input.id;
          break;
        }
      }
      if (!id && !inputs.empty()) id = inputs.front().id;
    }
  }
  if (!id) {
    if (attempt == Attempt::retry) {
      retry_later();
    } else {
      publish(status::unavailable(Reason::no_input, std::string(words::no_input)));
    }
    return;
  }

  // Before the first capture writes into it: the ring's memory is taken when Listen first opens
  // an input rather than when the library opens, and never by the audio thread.
  if (!ring_resident_) {
    ring_.make_resident();
    ring_resident_ = true;
  }
  ++generation_;
  auto sink = std::make_shared<ListenSink>(Sender(queue_), producer_, config_.channel, generation_);
  // Leftovers of the previous input must go before the new capture can write, or the new consumer
  // would hear them.
  drain_ring();
  auto opened = backend_->open(*id, std::move(sink));
  if (opened) {
    retry_at_.reset();
    remembered_input_ = id;
    // Samples that arrive before the consumer exists wait in the ring, since hear() runs on this
    // same thread.
    auto consumer = consumers_->open();
    open_ = Open{config_.input_id, std::move(consumer), std::move(*opened), generation_, config_.channel};
    publish(status::with_state(State::ready, std::string(words::ready)));
    return;
  }
  const source::OpenError& error = opened.error();
  if (error.kind == source::OpenError::Kind::denied) {
    retry_at_.reset();
    publish(status::unavailable(Reason::permission_denied, std::string(words::denied)));
    return;
  }
  if (attempt == Attempt::retry) {
    retry_later();
    return;
  }
  publish(status::unavailable(Reason::no_input, std::string(error.kind == source::OpenError::Kind::not_found
                                                                ? words::input_not_found
                                                                : words::input_failed)));
}

// The capture goes first and the ring is emptied after it, so its last writes do not linger. Also
// drops a pending retry. Harmless when nothing is open.
void Worker::close_input() {
  open_.reset();
  remembered_input_.reset();
  retry_at_.reset();
  drain_ring();
}

void Worker::drain_ring() { ring_.discard(); }

// Takes a copy, so callers can pass last_ itself. The engine and speech fields are filled in
// before the comparison, which makes a change in either count as news. The shared record is
// updated before the event goes out, so a handler that reads it sees the same status.
void Worker::publish(Status status) {
  const bool hearing = status.state == State::ready || status.state == State::listening;
  status.engine = open_ && hearing ? open_->consumer->engine() : status::EngineKind::unspecified;
  status.speech_files_installed = speech_installed_;
  if (status::same(status, last_)) return;
  last_ = status;
  *shared_->status.lock() = status;
  events_->status(last_);
}

}  // namespace qlm_listen

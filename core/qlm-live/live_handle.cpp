/*
 * Starts and stops two threads. The live thread applies queued commands in turn and ticks between
 * them; the events thread passes on rejections raised by senders. Stopping ends the live thread
 * first and the events thread after it.
 */
#include "core/qlm-live/live_handle.h"

#include <chrono>
#include <utility>

#include "core/qlm-base/scope_guard.h"
#include "core/qlm-base/threads/thread.h"
#include "core/qlm-live/live_engine.h"
#include "core/qlm-live/mailbox.h"

namespace qlm_live {
namespace {

using std::chrono::steady_clock;

constexpr std::chrono::milliseconds tick_period{250};

void hand_back(const LiveMessage& message, Outcome outcome, EventSink& events) {
  if (!message.reply) return;
  // An outcome that comes back was too late for its caller and is reported as an event instead.
  if (auto refused = message.reply->deliver(std::move(outcome))) {
    events.emit(CommandAbandoned{command_name(message.command), std::move(*refused)});
  }
}

void serve_until_shutdown(LiveEngine& engine, Mailbox& mailbox, EventSink& events) {
  auto next_tick = steady_clock::now() + tick_period;
  while (true) {
    if (const auto message = mailbox.commands.receive_until(next_tick)) {
      hand_back(*message, engine.apply(message->command), events);
      // Checked after the command is applied and answered, so a caller waiting on the shutdown
      // gets its reply.
      if (std::holds_alternative<command::Shutdown>(message->command)) return;
    }
    // Looked at after every command, so that a busy queue cannot hold the clocks up.
    if (const auto now = steady_clock::now(); now >= next_tick) {
      engine.tick();
      // Missed ticks are dropped, not made up for. At 600 ms past the due time, 600 / 250 + 1 = 3
      // periods are added, so the next tick is 750 ms after the missed one.
      next_tick += ((now - next_tick) / tick_period + 1) * tick_period;
    }
  }
}

void turn_away_latecomers(Mailbox& mailbox) {
  // Closed before draining, so that no command can slip in after the last look and leave its
  // caller without an answer.
  mailbox.commands.close();
  while (const auto message = mailbox.commands.try_receive()) {
    if (message->reply) message->reply->deliver(std::unexpected(LiveError::shut_down()));
  }
}

}  // namespace

LiveHandle::LiveHandle(LiveDeps deps)
    : mailbox_(std::make_shared<Mailbox>()), snapshot_(std::make_shared<SnapshotSlot>()) {
  const std::shared_ptr<EventSink> events = deps.events;
  // Built on the caller's thread, so that the slot is filled before the constructor returns. The
  // live thread then owns the engine.
  auto engine = std::make_unique<LiveEngine>(std::move(deps), snapshot_);

  // Should the live thread fail to start, the events thread has to be let go.
  qlm_base::ScopeGuard unwinding([this] { mailbox_->notices.close(); });
  events_thread_ = qlm_base::start_thread("mg-live-events", [mailbox = mailbox_, events] {
    while (auto notice = mailbox->notices.receive()) events->emit(std::move(*notice));
  });
  live_thread_ = qlm_base::start_thread("qlm-live", [mailbox = mailbox_, events, engine = std::move(engine)] {
    serve_until_shutdown(*engine, *mailbox, *events);
    turn_away_latecomers(*mailbox);
  });
  unwinding.dismiss();
}

LiveHandle::~LiveHandle() { stop(); }

void LiveHandle::stop() {
  mailbox_->commands.send({command::Shutdown{}, nullptr});
  if (live_thread_.joinable()) live_thread_.join();
  // Closed only now, when the live thread has ended; the events thread leaves its loop once the
  // channel is closed.
  mailbox_->notices.close();
  if (events_thread_.joinable()) events_thread_.join();
}

}  // namespace qlm_live

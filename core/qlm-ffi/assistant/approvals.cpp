/*
 * Holds an assistant's tool call on its own thread until the operator answers or something else
 * settles the request. A request sits in `waiting_` until `settle` moves it to `settled_`, where
 * the waiting thread finds its outcome and removes it. One mutex guards both lists and the two
 * flags, and `changed_` wakes the waiting threads. Events are published with the mutex held, so a
 * request is announced before it is settled; the publisher must not call back into this class from
 * there.
 */
#include "core/qlm-ffi/assistant/approvals.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/qlm-ffi/errors.h"
#include "core/qlm-ffi/events/event_publisher.h"
#include "core/qlm-net/mcp/mcp_handler.h"

namespace qlm_ffi::assistant {

namespace {

constexpr std::string_view component = "agent";

std::string_view log_word(Outcome outcome) {
  switch (outcome) {
    case Outcome::allowed: return "allowed";
    case Outcome::denied: return "denied";
    case Outcome::timed_out: return "timed out";
    case Outcome::turned_off: return "refused, assistant turned off";
    case Outcome::permission_removed: return "refused, permission removed";
    case Outcome::caller_gone: return "dropped, the assistant stopped waiting";
  }
  return "settled";
}

}  // namespace

std::string_view refusal_of(Outcome outcome) {
  switch (outcome) {
    case Outcome::allowed: return "";
    case Outcome::denied: return "The operator said no.";
    case Outcome::timed_out: return "No answer from the operator.";
    case Outcome::turned_off: return "The assistant was turned off.";
    case Outcome::permission_removed: return "The operator took away permission to run the service.";
    case Outcome::caller_gone: return "The assistant stopped waiting for the answer.";
  }
  return "";
}

Approvals::Approvals(qlm_base::LogSink log, std::shared_ptr<EventPublisher> events, std::chrono::milliseconds wait)
    : log_(std::move(log)), events_(std::move(events)), wait_(wait) {}

Outcome Approvals::request_within(const std::string& summary, const qlm_net::mcp::CallGate& gate) {
  std::unique_lock lock(mutex_);
  // Being closed is checked first, so a call made after `shut` is refused whatever the allowance
  // says.
  if (closed_) return Outcome::turned_off;
  if (gate.abandoned()) return Outcome::caller_gone;
  if (allowed_for_service_) {
    log_.info(component, fmt::format("approval allowed for the service: {}", summary));
    return Outcome::allowed;
  }
  // Numbers count up from 1 and are not reused, so a late answer cannot land on a newer request.
  const std::uint64_t request = next_++;
  waiting_.push_back({request, summary});
  pb::Event event;
  event.mutable_assistant_approval_requested()->set_request(request);
  event.mutable_assistant_approval_requested()->set_summary(summary);
  events_->publish_event(std::move(event));
  log_.info(component, fmt::format("approval requested #{}: {}", request, summary));

  // steady_clock is CLOCK_MONOTONIC here.
  const auto deadline = std::chrono::steady_clock::now() + wait_;
  for (;;) {
    // Looked up before the deadline, so an answer that arrived just in time still counts. A
    // timeout settled below is also picked up here, on the next turn of the loop.
    if (const auto found = settled_.find(request); found != settled_.end()) {
      const Outcome outcome = found->second;
      settled_.erase(found);
      return outcome;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      settle(request, Outcome::timed_out);
    } else if (gate.abandoned()) {
      settle(request, Outcome::caller_gone);
    } else {
      // Sleeps for the shorter of the time left and the poll interval: with 30 ms left it waits 30
      // ms, not 100. The wait releases the mutex so that an answer can get in, and the polling is
      // what notices a caller who has gone.
      changed_.wait_for(lock, std::min<std::chrono::steady_clock::duration>(deadline - now, approval_poll));
    }
  }
}

// The caller must hold `mutex_`, and must wake the waiting threads itself if the outcome is for
// another thread.
void Approvals::settle(std::uint64_t request, Outcome outcome) {
  const auto found = std::ranges::find(waiting_, request, &Waiting::request);
  // The first outcome stands; settling a request that no longer waits changes nothing and
  // publishes nothing.
  if (found == waiting_.end()) return;
  const std::string summary = found->summary;
  waiting_.erase(found);
  settled_[request] = outcome;
  pb::Event event;
  event.mutable_assistant_approval_settled()->set_request(request);
  event.mutable_assistant_approval_settled()->set_allowed(outcome == Outcome::allowed);
  events_->publish_event(std::move(event));
  log_.info(component, fmt::format("approval #{} {}: {}", request, log_word(outcome), summary));
}

void Approvals::refuse_waiting(Outcome outcome) {
  // The numbers are copied first because `settle` erases from `waiting_`, which would break a loop
  // running over it.
  std::vector<std::uint64_t> ids;
  for (const Waiting& one : waiting_) ids.push_back(one.request);
  for (const std::uint64_t id : ids) settle(id, outcome);
}

void Approvals::answer(std::uint64_t request, pb::AssistantAnswer answer) {
  const int value = static_cast<int>(answer);
  // Rejects 0, the unspecified answer, and unknown numbers such as 4 before any state is touched.
  if (value < 1 || value > 3) throw CommandError::invalid_arg("Choose allow, deny or allow for this service.");
  {
    const std::scoped_lock lock(mutex_);
    // Checked before the allowance is set, so a late answer to a request that has timed out cannot
    // grant it.
    if (std::ranges::find(waiting_, request, &Waiting::request) == waiting_.end()) {
      throw CommandError::refusal(ErrorKind::not_found, "That request is no longer waiting.");
    }
    if (answer == pb::ASSISTANT_ANSWER_ALLOW_FOR_SERVICE) {
      // Spares later requests the question. Those already waiting still need their own answer,
      // because the flag is read only on entry.
      allowed_for_service_ = true;
      log_.info(component, "the operator allowed the assistant to run the service");
    }
    settle(request, answer == pb::ASSISTANT_ANSWER_DENY ? Outcome::denied : Outcome::allowed);
  }
  // Wakes all the waiting threads, since they share one condition and each looks only for its own
  // number.
  changed_.notify_all();
}

void Approvals::clear_allowance() {
  const std::scoped_lock lock(mutex_);
  if (!allowed_for_service_) return;
  allowed_for_service_ = false;
  log_.info(component, "the operator ended the allowance to run the service");
}

// Unlike `shut`, this leaves the door open: a later request is put to the operator again.
void Approvals::withdraw_run_service() {
  {
    const std::scoped_lock lock(mutex_);
    allowed_for_service_ = false;
    refuse_waiting(Outcome::permission_removed);
  }
  changed_.notify_all();
}

void Approvals::shut() {
  {
    const std::scoped_lock lock(mutex_);
    // Set under the same lock as the refusals, so no new request can slip in between them.
    closed_ = true;
    allowed_for_service_ = false;
    refuse_waiting(Outcome::turned_off);
  }
  changed_.notify_all();
}

// The allowance stays off after a reopen, so the operator is asked afresh.
void Approvals::reopen() {
  const std::scoped_lock lock(mutex_);
  closed_ = false;
}

std::vector<Waiting> Approvals::waiting() const {
  const std::scoped_lock lock(mutex_);
  return waiting_;
}

bool Approvals::allowed_for_service() const {
  const std::scoped_lock lock(mutex_);
  return allowed_for_service_;
}

}  // namespace qlm_ffi::assistant

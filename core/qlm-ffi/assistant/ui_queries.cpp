/*
 * Carries questions to the shell and answers back, one at a time, on blocking calls. An asker
 * takes a ticket, waits until it is served, publishes its question as an event and sleeps until
 * the matching answer arrives, time runs out or the assistant is turned off. Answers come in on
 * another thread and are matched by query id. Askers, the queue and pausing waits share one
 * condition variable, so wake-ups go to all of them and each checks its own condition.
 */
#include "core/qlm-ffi/assistant/ui_queries.h"

#include <fmt/format.h>

#include "core/qlm-ffi/errors.h"
#include "core/qlm-ffi/events/event_publisher.h"

namespace qlm_ffi::assistant {

namespace {

constexpr std::string_view queries_component = "agent";

bool has_result(const pb::AnswerUiQueryRequest& answer) {
  return answer.result_case() != pb::AnswerUiQueryRequest::RESULT_NOT_SET;
}

}  // namespace

std::string_view log_name(const pb::UiQueryRequested& question) {
  switch (question.kind_case()) {
    case pb::UiQueryRequested::kTree: return "tree";
    case pb::UiQueryRequested::kImage: return "image";
    case pb::UiQueryRequested::kAct: return "act";
    case pb::UiQueryRequested::kHighlight: return "highlight";
    case pb::UiQueryRequested::kClearHighlight: return "clear highlight";
    case pb::UiQueryRequested::KIND_NOT_SET: break;
  }
  return "nothing";
}

UiQueries::UiQueries(qlm_base::LogSink log, std::shared_ptr<EventPublisher> events,
                     std::chrono::milliseconds limit, std::chrono::milliseconds image_limit)
    : log_(std::move(log)), events_(std::move(events)), limit_(limit), image_limit_(image_limit) {}

std::expected<pb::AnswerUiQueryRequest, std::string> UiQueries::ask(pb::UiQueryRequested question) {
  const auto limit = question.kind_case() == pb::UiQueryRequested::kImage ? image_limit_ : limit_;
  const std::string_view name = log_name(question);
  std::unique_lock lock(mutex_);
  if (shut_) return std::unexpected(std::string(turned_off_words));
  const std::uint64_t ticket = next_ticket_++;
  while (serving_ != ticket) {
    // shut() moves serving_ past the tickets already given out, so an asker in line is refused
    // even if reopen() clears shut_ before it wakes.
    if (serving_ > ticket || shut_) return std::unexpected(std::string(turned_off_words));
    changed_.wait(lock);
  }
  if (shut_) return std::unexpected(std::string(turned_off_words));

  const std::uint64_t id = next_query_++;
  // Set before publishing. An answer that comes back very fast blocks on the mutex until this
  // asker sleeps, so it cannot be missed.
  waiting_ = true;
  in_flight_ = id;
  answer_.reset();
  question.set_query(id);
  pb::Event event;
  *event.mutable_ui_query_requested() = std::move(question);
  events_->publish_event(std::move(event));
  log_.info(queries_component, fmt::format("ui query #{} sent: {}", id, name));

  // steady_clock is CLOCK_MONOTONIC here.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Used when an asker ends normally, by answer or timeout. shut() has already advanced the queue,
  // so that exit must not advance it again.
  const auto next_in_line = [&] {
    waiting_ = false;
    answer_.reset();
    ++serving_;
  };
  for (;;) {
    // Tested before the deadline, so an answer that arrives just as time runs out is still used.
    if (answer_ && answer_->query() == id) {
      pb::AnswerUiQueryRequest answered = std::move(*answer_);
      next_in_line();
      lock.unlock();
      changed_.notify_all();
      return answered;
    }
    answer_.reset();
    // After shut() this question no longer waits, or a newer one has taken its place following
    // reopen().
    if (!waiting_ || in_flight_ != id) return std::unexpected(std::string(turned_off_words));
    if (std::chrono::steady_clock::now() >= deadline) {
      next_in_line();
      lock.unlock();
      changed_.notify_all();
      log_.info(queries_component, fmt::format("ui query #{} timed out: {}", id, name));
      return std::unexpected(std::string(late_words));
    }
    changed_.wait_until(lock, deadline);
  }
}

void UiQueries::answer(const pb::AnswerUiQueryRequest& answer) {
  {
    const std::scoped_lock lock(mutex_);
    // Id 0 is never handed out, as ids start at 1. A second answer is refused while the first is
    // still unread.
    const bool awaited = waiting_ && answer.query() != 0 && answer.query() == in_flight_ && !answer_;
    if (!awaited) throw CommandError::refusal(ErrorKind::not_found, "That query is no longer waiting.");
    // The question stays open after this refusal, so the shell can still send a proper answer
    // before the deadline.
    if (!has_result(answer)) {
      throw CommandError::invalid_arg("An answer needs a result: the windows, the image, done or a failure.");
    }
    answer_ = answer;
  }
  changed_.notify_all();
}

void UiQueries::shut() {
  {
    const std::scoped_lock lock(mutex_);
    shut_ = true;
    if (waiting_)
      log_.info(queries_component,
                fmt::format("ui query #{} ended: the assistant was turned off", in_flight_));
    waiting_ = false;
    answer_.reset();
    // If tickets 3, 4 and 5 are out, next_ticket_ is 6: all three see a larger serving_ and leave,
    // and the first asker after reopen() gets 6 and is served at once.
    serving_ = next_ticket_;
  }
  changed_.notify_all();
}

bool UiQueries::rest(std::chrono::milliseconds pause) {
  std::unique_lock lock(mutex_);
  // The predicate ignores wake-ups meant for askers; wait_for returns its final value, true only
  // when shut.
  return !changed_.wait_for(lock, pause, [&] { return shut_; });
}

void UiQueries::reopen() {
  const std::scoped_lock lock(mutex_);
  shut_ = false;
}

}  // namespace qlm_ffi::assistant

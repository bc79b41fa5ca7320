/*
 * Queues a core's events as the subscription callback delivers them, and lets a test wait for one
 * or take them all. One mutex guards the queue, and each arrival wakes the waiters to search it
 * again. A wait removes only the event it matched, so the rest stay for later calls.
 */
#include "tests/support/engine/event_log.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/qlm-base/format.h"
#include "tests/support/wait_for.h"

namespace qlm_test {

EventLog::EventLog(QlmCore* core) : core_(core) {
  // The core gets `this` as the callback's context, so the log must stay at one address until it
  // unsubscribes. The mutex and queue are already built here, ready for an event that arrives at
  // once.
  if (qlm_core_subscribe(core, receive, this, &subscription_) != QLM_OK) {
    throw std::runtime_error(qlm_last_error());
  }
}

EventLog::~EventLog() { qlm_core_unsubscribe(core_, subscription_); }

void EventLog::receive(void* log, QlmBuf bytes) {
  auto& self = *static_cast<EventLog*>(log);
  const std::scoped_lock lock(self.mutex_);
  self.events_.emplace_back().ParseFromArray(bytes.data, static_cast<int>(bytes.len));
  self.arrived_.notify_all();
}

namespace {

// What came instead of an awaited event, the latest last, so that a failed wait says what the core
// was doing.
std::string unmatched(const std::deque<pb::Event>& events) {
  constexpr std::size_t shown = 12, longest = 300;
  if (events.empty()) return "no other event came";
  std::string text = fmt::format("{} other events came, the last of them:", events.size());
  // With 20 events this starts at the ninth; with 12 or fewer it shows them all.
  for (auto event = events.size() > shown ? events.end() - shown : events.begin(); event != events.end(); ++event) {
    std::string line = event->ShortDebugString();
    if (line.size() > longest) line = line.substr(0, longest) + "...";
    text += "\n  " + line;
  }
  return text;
}

}  // namespace

pb::Event EventLog::wait_until(const std::function<bool(const pb::Event&)>& matches) {
  return wait_until(matches, patience);
}

pb::Event EventLog::wait_until(const std::function<bool(const pb::Event&)>& matches,
                               std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  auto found = events_.end();
  const bool came = arrived_.wait_for(lock, timeout, [&] {
    // Searched from the front on each wake, because an append invalidates deque iterators and the
    // oldest match must win. An event already logged returns without waiting. `matches` runs under
    // the mutex, so it must not call back into this log.
    found = std::ranges::find_if(events_, matches);
    return found != events_.end();
  });
  if (!came) throw std::runtime_error("the awaited event did not come; " + unmatched(events_));
  pb::Event event = std::move(*found);
  events_.erase(found);
  return event;
}

pb::Event EventLog::wait_for(pb::Event::BodyCase body) { return wait_for(body, patience); }

pb::Event EventLog::wait_for(pb::Event::BodyCase body, std::chrono::milliseconds timeout) {
  return wait_until([body](const pb::Event& event) { return event.body_case() == body; }, timeout);
}

pb::JobCompleted EventLog::wait_for_job(std::uint64_t job) {
  return wait_until([job](const pb::Event& event) {
           return event.has_job_completed() && event.job_completed().job() == job;
         })
      .job_completed();
}

std::vector<pb::Event> EventLog::take_all() {
  // A new subscriber is greeted with the live state through the same queue as everything else, so
  // once its greeting arrives, all that was published earlier has too.
  EventLog(core_).wait_for(pb::Event::kLiveStateChanged);
  // Locked only after the greeting, since `receive` needs this mutex to log the events still on
  // their way.
  const std::scoped_lock lock(mutex_);
  std::deque<pb::Event> taken = std::exchange(events_, {});
  return {std::move_iterator(taken.begin()), std::move_iterator(taken.end())};
}

std::vector<pb::Event> EventLog::take(std::initializer_list<pb::Event::BodyCase> bodies) {
  std::vector<pb::Event> events = take_all();
  // The other kinds are lost, not put back: take_all has already emptied the log.
  std::erase_if(events, [&](const pb::Event& event) {
    return std::ranges::find(bodies, event.body_case()) == bodies.end();
  });
  return events;
}

}  // namespace qlm_test

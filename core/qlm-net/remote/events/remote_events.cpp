/*
 * Hands published events to subscribers that pull them: publish and close change the shared state
 * under the lock, then call the wakers, and each subscriber collects with take() from its own
 * position. Events are numbered, and next_seq_ - first_seq_ equals the size of recent_.
 */
#include "core/qlm-net/remote/events/remote_events.h"

namespace qlm_net::remote {

RemoteEvents::Subscription::~Subscription() {
  if (const auto events = events_.lock()) events->unsubscribe(id_);
}

RemoteEvents::Subscription::Batch RemoteEvents::Subscription::take() {
  Batch batch;
  const auto events = events_.lock();
  if (!events) {
    batch.closed = true;
    return batch;
  }
  const std::scoped_lock lock(events->mutex_);
  // With 266 published and 256 kept, a reader still at 0 finds first_seq_ at 10: it skips 10 and
  // goes on from there.
  if (next_ < events->first_seq_) {
    batch.skipped = events->first_seq_ - next_;
    next_ = events->first_seq_;
  }
  for (std::uint64_t seq = next_; seq < events->next_seq_; ++seq) {
    batch.events.push_back(events->recent_[seq - events->first_seq_]);
  }
  next_ = events->next_seq_;
  batch.closed = events->round_ != round_;
  return batch;
}

RemoteEvents::Subscription RemoteEvents::subscribe(std::function<void()> wake) {
  const std::scoped_lock lock(mutex_);
  const std::uint64_t id = next_id_++;
  wakers_[id] = std::make_shared<std::function<void()>>(std::move(wake));
  // The position and the kept event are read under one lock, so no publish can slip between them.
  return Subscription(weak_from_this(), id, next_seq_, kept_, round_);
}

void RemoteEvents::unsubscribe(std::uint64_t id) {
  const std::scoped_lock lock(mutex_);
  wakers_.erase(id);
}

void RemoteEvents::publish(std::string_view event, bool is_live_state) {
  std::vector<std::shared_ptr<std::function<void()>>> wake;
  {
    const std::scoped_lock lock(mutex_);
    auto bytes = std::make_shared<const std::string>(event);
    if (is_live_state) kept_ = bytes;
    recent_.push_back(std::move(bytes));
    ++next_seq_;
    if (recent_.size() > events_kept) {
      recent_.pop_front();
      ++first_seq_;
    }
    for (const auto& [id, waker] : wakers_) wake.push_back(waker);
  }
  // A waker may call take(), which locks mutex_ itself. The shared pointer keeps it alive if its
  // subscription goes meanwhile, so it can still run just after unsubscribing.
  for (const auto& waker : wake) (*waker)();
}

void RemoteEvents::close() {
  std::vector<std::shared_ptr<std::function<void()>>> wake;
  {
    const std::scoped_lock lock(mutex_);
    ++round_;
    for (const auto& [id, waker] : wakers_) wake.push_back(waker);
  }
  for (const auto& waker : wake) (*waker)();
}

}  // namespace qlm_net::remote

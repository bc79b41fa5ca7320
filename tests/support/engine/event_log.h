// A subscriber that keeps a core's events for a test to read, oldest first.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "core/include/quillmere.h"
#include "core/qlm-proto/messages.h"

namespace qlm_test {

class EventLog {
 public:
  explicit EventLog(QlmCore* core);
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;
  ~EventLog();

  // Takes the oldest event that matches out of the log, waiting for one if need be; the others
  // stay. Throws when none comes.
  pb::Event wait_until(const std::function<bool(const pb::Event&)>& matches);
  pb::Event wait_for(pb::Event::BodyCase body);
  // For work whose length grows with its size, such as a rescan of a very large library.
  pb::Event wait_until(const std::function<bool(const pb::Event&)>& matches, std::chrono::milliseconds timeout);
  pb::Event wait_for(pb::Event::BodyCase body, std::chrono::milliseconds timeout);
  pb::JobCompleted wait_for_job(std::uint64_t job);

  // Takes everything published before this call, which is how a test shows that an event was not.
  std::vector<pb::Event> take_all();
  // The same, keeping only the given kinds of body.
  std::vector<pb::Event> take(std::initializer_list<pb::Event::BodyCase> bodies);
  void clear() { take_all(); }

 private:
  static void receive(void* log, QlmBuf bytes);

  QlmCore* core_;
  std::uint64_t subscription_ = 0;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<pb::Event> events_;
};

}  // namespace qlm_test

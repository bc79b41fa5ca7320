// The operator's yes or no to what an assistant wants to put on screen. Made with the core and
// shared with the door's command sink; it outlives every start and stop of the door. A tool call
// waits here, on its own thread, until the operator answers, the wait passes, the caller gives up,
// or the assistant is turned off. Any thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/qlm-base/log.h"
#include "core/qlm-proto/messages.h"

namespace qlm_net::mcp {
class CallGate;
}

namespace qlm_ffi {
class EventPublisher;
}

namespace qlm_ffi::assistant {

// How long the operator has to answer, counted on the monotonic clock.
inline constexpr std::chrono::seconds approval_wait{45};
// How often a waiting call looks whether its caller has gone.
inline constexpr std::chrono::milliseconds approval_poll{100};

enum class Outcome { allowed, denied, timed_out, turned_off, permission_removed, caller_gone };

struct Waiting {
  std::uint64_t request = 0;
  std::string summary;
};

class Approvals {
 public:
  Approvals(qlm_base::LogSink log, std::shared_ptr<EventPublisher> events,
            std::chrono::milliseconds wait = approval_wait);

  // Asks the operator and blocks until the request is settled.
  [[nodiscard]] Outcome request_within(const std::string& summary, const qlm_net::mcp::CallGate& gate);

  // The operator's answer; throws the refusal of an unspecified answer or a request not waiting.
  void answer(std::uint64_t request, pb::AssistantAnswer answer);

  void clear_allowance();
  // Ends the allowance and refuses every waiting request: run the service was taken away.
  void withdraw_run_service();
  // Refuses every waiting request and every new one until `reopen`.
  void shut();
  void reopen();

  [[nodiscard]] std::vector<Waiting> waiting() const;
  [[nodiscard]] bool allowed_for_service() const;

 private:
  void settle(std::uint64_t request, Outcome outcome);
  void refuse_waiting(Outcome outcome);

  qlm_base::LogSink log_;
  std::shared_ptr<EventPublisher> events_;
  std::chrono::milliseconds wait_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t next_ = 1;
  std::vector<Waiting> waiting_;
  std::map<std::uint64_t, Outcome> settled_;
  bool allowed_for_service_ = false;
  bool closed_ = false;
};

// The sentence an assistant is told for an outcome other than allowed.
[[nodiscard]] std::string_view refusal_of(Outcome outcome);

}  // namespace qlm_ffi::assistant

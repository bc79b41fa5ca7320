// The one road from the parts of LiveModel to the engine, so that each refusal is told exactly once.
// Main thread only.
#pragma once

#include <deque>

#include "models/client/core_client.h"

namespace qlm {

class LiveRequests {
 public:
  // Refers to the handler, which its owner may set later.
  LiveRequests(CoreClient& core, const RefusalHandler& onRefusal) : core_(core), onRefusal_(onRefusal) {}

  // The latest requests, numbered, oldest first: enough to tell what the console last asked for.
  static constexpr std::size_t sentKept = 64;

  template <pb::RequestBody Body>
  Result<pb::AnswerTo<Body>> ask(Body body = {}) const {
    const pb::Request& request = remember(core_.numbered(pb::envelope(std::move(body))));
    auto response = core_.callNumbered(request, onRefusal_);
    if (!response) return std::unexpected(std::move(response.error()));
    return std::move(pb::Kind<Body>::mutable_answer(*response));
  }

  // For a command whose answer says nothing.
  template <pb::RequestBody Body>
  Result<void> send(Body body = {}) const {
    const auto answer = ask(std::move(body));
    if (!answer) return std::unexpected(answer.error());
    return {};
  }

  // Turns a command down without asking the engine.
  Result<void> refuse(const QString& message) const {
    const CommandRefusal refusal{.message = message};
    if (onRefusal_) onRefusal_(refusal);
    return std::unexpected(refusal);
  }

  [[nodiscard]] const std::deque<pb::Request>& sentRequests() const { return sent_; }

 private:
  const pb::Request& remember(pb::Request request) const {
    if (sent_.size() == sentKept) sent_.pop_front();
    return sent_.emplace_back(std::move(request));
  }

  CoreClient& core_;
  const RefusalHandler& onRefusal_;
  mutable std::deque<pb::Request> sent_;
};

}  // namespace qlm

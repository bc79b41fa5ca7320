// The one road from the parts of LiveModel to the engine, so that each refusal is told exactly once.
// Main thread only.
#pragma once

#include "models/client/core_client.h"

namespace qlm {

class LiveRequests {
 public:
  // Refers to the handler, which its owner may set later.
  LiveRequests(CoreClient& core, const RefusalHandler& onRefusal) : core_(core), onRefusal_(onRefusal) {}

  template <pb::RequestBody Body>
  Result<pb::AnswerTo<Body>> ask(Body body = {}) const {
    return core_.ask(std::move(body), onRefusal_);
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

 private:
  CoreClient& core_;
  const RefusalHandler& onRefusal_;
};

}  // namespace qlm

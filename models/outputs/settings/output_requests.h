// The road from the parts of OutputSettingsModel to the engine. A refusal stands as the notice until
// a later request succeeds. Main thread only.
#pragma once

#include <optional>

#include "models/client/core_client.h"
#include "platform/published.h"

namespace qlm {

using OutputPanelNotice = CommandRefusal;

class OutputRequests {
 public:
  OutputRequests(CoreClient& core, Published<std::optional<OutputPanelNotice>>& notice)
      : core_(core), notice_(notice) {}

  template <pb::RequestBody Body>
  Result<pb::AnswerTo<Body>> call(Body body) const {
    auto answer = core_.ask(std::move(body));
    notice_ = answer ? std::nullopt : std::optional(answer.error());
    return answer;
  }

  template <pb::RequestBody Body>
  bool send(Body body) const {
    return call(std::move(body)).has_value();
  }

  // For a read that must not hide the refusal before it.
  void keepingNotice(const std::invocable auto& read) const {
    auto standing = notice_();
    read();
    notice_ = std::move(standing);
  }

 private:
  CoreClient& core_;
  Published<std::optional<OutputPanelNotice>>& notice_;
};

}  // namespace qlm

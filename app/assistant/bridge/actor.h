// Performs one action of an assistant on one element of the windows: press, focus, type, choose,
// set or scroll, through the element's own accessible actions and the kit's bindings, so that what
// it does reaches the models as the operator's hand would. It never makes an input event. Before
// anything it checks that the token still leads to the element the engine saw. Main thread only.
#pragma once

#include <optional>

#include "app/assistant/bridge/tree_walker.h"

namespace qlm::assistant {

// A refusal, in the words an assistant reads.
using UiRefusal = pb::UiQueryFailure;

[[nodiscard]] UiRefusal refusal(pb::UiFailureReason reason, const QString& message);

class UiActor {
 public:
  explicit UiActor(UiTreeWalker& walker) : walker_(walker) {}

  // None when the action was done.
  [[nodiscard]] std::optional<UiRefusal> act(const pb::UiActQuery& query) const;

  static constexpr auto gone = "That element is no longer on screen. Take a new snapshot.";

 private:
  UiTreeWalker& walker_;
};

}  // namespace qlm::assistant

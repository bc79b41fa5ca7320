// Text that is no scripture reference is the operator still typing, not a failure to report. Any thread.
#pragma once

#include "models/client/refusal.h"

namespace qlm {

[[nodiscard]] inline bool isBadReference(const CommandRefusal& refusal) {
  return refusal.status == pb::Response::QLM_ERR_INVALID_ARG;
}

[[nodiscard]] inline RefusalHandler exceptBadReferences(RefusalHandler report) {
  return [report = std::move(report)](const CommandRefusal& refusal) {
    if (report && !isBadReference(refusal)) report(refusal);
  };
}

}  // namespace qlm

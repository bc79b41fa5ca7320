// Why a request came to nothing, in words for the operator. A plain value; any thread.
#pragma once

#include <QString>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <vector>

#include "core/qlm-proto/messages.h"
#include "models/client/core_error.h"

namespace qlm {

struct CommandRefusal {
  QString message;
  // Set when the engine refused the command; `failure` is set instead when the call itself failed.
  std::optional<pb::Response::QlmStatus> status;
  std::optional<CoreError::Kind> failure;
  // A dotted name, such as "trash.in_use", for the refusals that the shell words itself.
  QString code;
  std::vector<std::uint64_t> referencedBy;
  // The engine also publishes this one as a CommandRejected event, so it needs no second telling.
  bool alsoAnnouncedAsEvent = false;

  [[nodiscard]] static CommandRefusal inBand(const pb::Response& response);
  [[nodiscard]] static CommandRefusal transport(const CoreError& error);
  // The engine answered, but not what was asked for.
  [[nodiscard]] static CommandRefusal otherAnswer(const char* what);

  // The line a feature's notice shows for it: a call that failed asks to try again, the engine's
  // own words stand as they came, and a refusal without words says the request did not finish.
  [[nodiscard]] QString notice() const;

  [[nodiscard]] bool isNotFound() const { return status == pb::Response::QLM_ERR_NOT_FOUND; }

  bool operator==(const CommandRefusal&) const = default;
};

template <class T>
using Result = std::expected<T, CommandRefusal>;

// The hook through which a model hands its refusals to whoever shows them.
using RefusalHandler = std::function<void(const CommandRefusal&)>;

}  // namespace qlm

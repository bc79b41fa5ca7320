// Hands the engine the renderer with which it draws every preview. Called once, at start-up, on the
// main thread. A failure is logged and leaves the previews unavailable for this run.
#pragma once

#include <QString>

#include "models/client/core_client.h"

namespace qlm::PreviewBackend {

struct Outcome {
  enum class Kind : std::uint8_t { refused, unavailable, registered, noHandle };

  Kind kind{};
  // The engine's answer when it refused, and the renderer's words when it was unavailable.
  std::uint32_t status = 0;
  QString description;
  bool operator==(const Outcome&) const = default;
};

Outcome registerWith(const CoreClient& core);

}  // namespace qlm::PreviewBackend

// Media rows by id, asked of the engine when first needed, so that the queue and the service list need
// not load the whole catalogue. The application owns it. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "models/client/core_client.h"
#include "models/media/media_row.h"
#include "platform/watch.h"

namespace qlm {

class PreviewQueueMediaModel {
 public:
  explicit PreviewQueueMediaModel(CoreClient& core) : core_(core) {}

  // A view that reads this is refreshed by `forget`.
  [[nodiscard]] std::optional<MediaRow> row(std::uint64_t media);
  // For when the catalogue has changed.
  void forget();

 private:
  CoreClient& core_;
  std::unordered_map<std::uint64_t, MediaRow> rows_;
  Changes changes_;
};

}  // namespace qlm

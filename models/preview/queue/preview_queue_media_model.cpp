/*
 * Answers from a cache of rows and asks the engine only on a miss.
 */
#include "models/preview/queue/preview_queue_media_model.h"

namespace qlm {

std::optional<MediaRow> PreviewQueueMediaModel::row(std::uint64_t media) {
  // Tracked before the lookup, so that a caller who got nothing is refreshed too.
  changes_.track();
  if (const auto known = rows_.find(media); known != rows_.end()) return known->second;

  pb::GetMediaRequest request;
  request.set_media(media);
  const auto answer = core_.ask(request);
  // Failures are not cached, so the next call asks again.
  if (!answer || !answer->has_media()) return std::nullopt;
  return rows_.emplace(media, MediaRow(answer->media())).first->second;
}

void PreviewQueueMediaModel::forget() {
  rows_.clear();
  changes_.notify();
}

}  // namespace qlm

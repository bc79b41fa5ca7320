// What optimizing and converting share: both make a copy of a video under the same record.
#pragma once

#include <string_view>

#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-ffi/dispatch/media/media_wire.h"
#include "core/qlm-ffi/dispatch/refusals.h"
#include "core/qlm-store/media/catalogue.h"

namespace qlm_ffi {

// "media 00000000000000ff is already optimizing".
[[nodiscard]] CommandError media_busy(qlm_domain::MediaId id, std::string_view words);

// Whether the scene on the screens needs the item now.
[[nodiscard]] bool media_on_air(LiveDispatcher& core, qlm_domain::MediaId id);

// Progress is announced in steps of 5 %.
[[nodiscard]] int progress_step(float progress);

// Makes sure of room for the copy and records a new attempt, which it answers. Under the index lock.
qlm_store::optimize::Optimize start_copy(const qlm_store::Library& library, qlm_store::Db& db,
                                         const qlm_domain::MediaItem& video, qlm_store::optimize::Purpose purpose,
                                         const qlm_store::optimize::OptimizeTarget& target);

template <typename Answer>
[[nodiscard]] Answer answer_with(LiveDispatcher& core, qlm_domain::MediaId id, const qlm_store::optimize::Optimize& record) {
  auto answer = touching<Answer>(id);
  *answer.mutable_optimize() = wire_optimize(core.library(), record);
  return answer;
}

// The same after announcing the change, so with the index lock let go.
template <typename Answer>
[[nodiscard]] Answer announced(LiveDispatcher& core, qlm_domain::MediaId id, const qlm_store::optimize::Optimize& record) {
  qlm_store::media::announce(*core.store_events(), id);
  return answer_with<Answer>(core, id, record);
}

}  // namespace qlm_ffi

/*
 * Answers the live engine with what is missing and leaves the slow work to a job. For each new
 * demand the job tells the engine the file's name, swaps a video if it can, resolves the media and
 * supplies it to `frames_`. `pending_` links the two threads and keeps an item from being queued
 * twice.
 */
#include "core/qlm-ffi/adapters/library_media.h"

#include <exception>

#include "core/qlm-base/scope_guard.h"
#include "core/qlm-ffi/adapters/resolve_media.h"
#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-store/jobs/job_runner.h"
#include "core/qlm-store/media/catalogue.h"
#include "core/qlm-store/media/video/optimize.h"

namespace qlm_ffi {

using namespace qlm_store;
using qlm_live::MediaDemand;

std::vector<MediaDemand> LibraryMedia::wanted(std::span<const MediaDemand> demand) {
  std::vector<MediaDemand> missing = frames_->wanted(demand);
  std::vector<MediaDemand> fresh;
  pending_.with([&](auto& pending) {
    for (const MediaDemand& one : missing) {
      // The set is keyed by media alone, so a second demand for the same item queues nothing until
      // the first fetch ends.
      if (pending.insert(one.media).second) fresh.push_back(one);
    }
  });
  if (!fresh.empty()) {
    core_.io_pool().submit("resolve-media", Priority::High,
                           [this, fresh = std::move(fresh)](JobCtx&) { fetch_all(fresh); });
  }
  // Items already being fetched are reported too, since they are still missing.
  return missing;
}

void LibraryMedia::fetch_all(std::span<const MediaDemand> demands) {
  std::exception_ptr first_failure;
  for (const MediaDemand& demand : demands) {
    try {
      supply(fetch(demand));
    } catch (const std::exception&) {
      // One bad item must not keep the others from being supplied, so the first failure waits
      // until the loop is done.
      if (!first_failure) first_failure = std::current_exception();
    }
  }
  if (first_failure) std::rethrow_exception(first_failure);
}

qlm_live::MediaResource LibraryMedia::fetch(const MediaDemand& demand) {
  // Released before the supply: one that comes a moment too early is dropped, and must be askable again.
  const qlm_base::ScopeGuard release([&] { pending_.lock()->erase(demand.media); });
  prepare_to_play(demand.media);
  return resolve_media(core_, demand);
}

void LibraryMedia::prepare_to_play(qlm_domain::MediaId id) {
  const auto item = media::try_get(*core_.db(), id);
  if (!item) return;
  // Before `attach` there is no sender, and the fetch goes on without telling the engine.
  if (const auto live = live_.copy()) {
    const std::string name = std::filesystem::path(item->ref.path_hint).filename();
    live->send(qlm_live::command::SetMediaFile{id, {name, item->status == qlm_domain::MediaStatus::Missing}});
  }
  const bool swapped = item->kind == qlm_domain::MediaKind::Video && optimize::swap(*core_.db(), id);
  if (swapped) media::announce(*core_.store_events(), id);
}

}  // namespace qlm_ffi

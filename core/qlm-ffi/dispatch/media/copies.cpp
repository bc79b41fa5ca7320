/*
 * Begins a copy of a video for either purpose, and answers a few questions that optimizing and
 * converting both ask. A start makes the folder, measures the free space there, clears the new
 * attempt's path and only then writes the record, so a refusal for lack of room leaves the old
 * record as it was.
 */
#include "core/qlm-ffi/dispatch/media/copies.h"

#include <fmt/format.h>

#include "core/qlm-base/saturating.h"
#include "core/qlm-ffi/dispatch/live/services.h"
#include "core/qlm-store/media/media_files.h"

namespace qlm_ffi {
namespace {

using namespace qlm_domain;
using namespace qlm_store;
using qlm_base::saturating_add;

constexpr std::uint64_t headroom = 512 * media::mebibyte;
constexpr std::uint64_t megabyte = 1'000'000;
constexpr float progress_steps = 20;

void require_room(const std::filesystem::path& folder, std::uint64_t estimate, optimize::Purpose purpose) {
  std::error_code fault;
  // On an error `available` reads as the largest number, which would pass the comparison below, so
  // `fault` is looked at first.
  const std::uint64_t free = space(folder, fault).available;
  if (fault) {
    throw StoreError::io("measure the free space at " + qlm_base::display(folder), qlm_base::os_error_text(fault.value()));
  }
  // Saturates, because a sum that wrapped round would look small and pass.
  const std::uint64_t needed = saturating_add(estimate, headroom);
  if (free >= needed) return;
  // The need is rounded up and the free space down, so the two numbers shown always differ. A need
  // of 1,536,870,912 bytes reads as 1537 MB.
  throw CommandError::busy(fmt::format("not enough free space to {}: the copy needs about {} MB and {} MB is free",
                                       purpose == optimize::Purpose::Convert ? "convert" : "optimize",
                                       (needed - 1) / megabyte + 1, free / megabyte))
      .with_code("optimize.disk_space");
}

}  // namespace

CommandError media_busy(MediaId id, std::string_view words) { return CommandError::busy(fmt::format("media {} {}", id, words)); }

bool media_on_air(LiveDispatcher& core, MediaId id) {
  const auto demand = qlm_live::media_demand(*core.live().engine.snapshot()->load_full());
  return std::ranges::find(demand, id, &qlm_live::MediaDemand::media) != demand.end();
}

int progress_step(float progress) { return qlm_base::saturating_cast<int>(progress * progress_steps); }

optimize::Optimize start_copy(const Library& library, Db& db, const MediaItem& video, optimize::Purpose purpose,
                              const optimize::OptimizeTarget& target) {
  const auto folder = optimize::copies_folder(library);
  media::create_folder(folder);
  // A duration of 0 gives nothing to multiply a bitrate by, so the source's own size stands in as
  // the estimate.
  require_room(folder, video.duration_ns != 0 ? target.estimated_bytes(video.duration_ns) : video.ref.size, purpose);
  const optimize::Optimize started = optimize::read(db, video.id).started(video.id, purpose);
  optimize::remove_copy(library, started);
  optimize::write(db, video.id, started);
  return started;
}

}  // namespace qlm_ffi

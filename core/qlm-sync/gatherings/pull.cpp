/*
 * Asks the server whether the gatherings changed since the remembered version and writes the
 * outcome back to the sync memory. pull() reads the memory first, because the version found there
 * goes into the request and decides whether an "unchanged" answer can be used. Both kinds of
 * answer end in one Gatherings value, which is saved with the time of the check and then returned.
 */
#include "core/qlm-sync/gatherings/pull.h"

#include <fmt/format.h>

#include "core/qlm-base/overloaded.h"

namespace qlm_sync::gatherings {

std::optional<memory::PulledGatherings> remembered(const memory::Memory& memory) {
  return memory.gatherings();
}

client::Result<Gatherings> pull(client::SyncClient& client, const memory::Memory& memory, std::int64_t now,
                                const wire::LaptopState& state) {
  auto known = memory.gatherings();
  auto answer = client.pull(known ? std::optional(known->version) : std::nullopt, state);
  if (!answer) return std::unexpected(std::move(answer.error()));
  Gatherings taken;
  if (auto* changed = std::get_if<client::Changed>(&*answer)) {
    taken = {.version = std::move(changed->version),
             .gatherings = std::move(changed->gatherings),
             .member_link = std::move(changed->member_link),
             .fresh = true};
  } else {
    auto& unchanged = std::get<client::Unchanged>(*answer);
    // With nothing remembered, or another version named, there are no gatherings to pair with the
    // answer, so it becomes an error and the saved file stays as it was.
    if (!known || known->version != unchanged.version) {
      return std::unexpected(
          client::SyncError::transport(client::TransportFailure::Kind::NotUnderstood,
                                       fmt::format("gatherings/pull said unchanged at {}, which was not sent",
                                                   client::peer_text(unchanged.version))));
    }
    taken = {.version = std::move(known->version),
             .gatherings = std::move(known->gatherings),
             .member_link = std::move(unchanged.member_link),
             .fresh = false};
  }
  const memory::PulledGatherings kept{.version = taken.version,
                                      .gatherings = taken.gatherings,
                                      .member_link = taken.member_link,
                                      .checked_at = now};
  // A failed save does not fail the pull: the caller still gets the gatherings, with the reason in
  // save_problem.
  if (auto written = memory.set_gatherings(kept); !written) {
    taken.save_problem =
        fmt::format("The gatherings could not be saved on this computer: {}.", written.error());
  }
  return taken;
}

}  // namespace qlm_sync::gatherings

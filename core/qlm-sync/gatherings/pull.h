// Fetching the coming gatherings and keeping them in the sync memory. Runs on the pull job's
// thread, under the sync's pull lock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/qlm-sync/client/client.h"
#include "core/qlm-sync/memory/memory.h"

namespace qlm_sync::gatherings {

struct Gatherings {
  std::string version;
  std::vector<wire::Gathering> gatherings;
  wire::MemberLink member_link;
  // Why they could not be kept on this computer; empty when they were.
  std::string save_problem;
  // The server sent them, rather than saying that nothing changed.
  bool fresh = false;
};

// Sends the remembered version, and on "unchanged" answers the remembered gatherings.
[[nodiscard]] client::Result<Gatherings> pull(client::SyncClient& client, const memory::Memory& memory,
                                              std::int64_t now, const wire::LaptopState& state);
[[nodiscard]] std::optional<memory::PulledGatherings> remembered(const memory::Memory& memory);

}  // namespace qlm_sync::gatherings

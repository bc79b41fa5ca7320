// What the sync control and its running jobs share: the sync memory, the pull lock, the two busy
// flags and what the last pull and upload left. And the two jobs themselves, which run on the job
// runner's low lane: the pull of the coming gatherings, which lands new ones as playlists unless
// one is live, and the upload of the song library.
//
// Locks: the pull lock is held for the whole of a pull or an upload; the review requests only try
// it. The outcome lock is taken last and only for the final bookkeeping. The busy flags are atomic.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/qlm-base/guarded.h"
#include "core/qlm-base/log.h"
#include "core/qlm-sync/client/client.h"
#include "core/qlm-sync/gatherings/pull.h"
#include "core/qlm-sync/memory/memory.h"

namespace qlm_store {
class JobRunner;
}

namespace qlm_ffi::sync {

class Gate;

inline constexpr std::string_view component = "sync";

struct LandedPlaylist {
  std::string gathering;
  std::string name;
  std::uint64_t playlist = 0;

  bool operator==(const LandedPlaylist&) const = default;
};

struct WorkOutcome {
  std::string pull_problem;
  std::string upload_problem;
  std::vector<LandedPlaylist> landed;
  std::string land_problem;
  std::int64_t pulled_at = 0;
  std::int64_t uploaded_at = 0;
  std::uint64_t songs_added = 0;
  std::uint64_t songs_updated = 0;
  std::uint64_t landing_waiting = 0;
};

enum class JobKind : std::uint8_t { pull = 0, upload = 1 };

struct Work {
  Work(qlm_base::LogSink log, std::optional<qlm_sync::memory::Memory> memory)
      : log(std::move(log)), memory(std::move(memory)) {}

  const qlm_base::LogSink log;
  const std::optional<qlm_sync::memory::Memory> memory;
  std::mutex pull_lock;
  qlm_base::Guarded<WorkOutcome> outcome;
  std::array<std::atomic<bool>, 2> busy{};

  [[nodiscard]] std::atomic<bool>& busy_flag(JobKind kind) { return busy.at(static_cast<std::size_t>(kind)); }
};

struct LandReport {
  std::vector<LandedPlaylist> landed;
  std::string problem;
  std::uint64_t waiting = 0;
};

// Submits the job on the runner's low lane and answers its id. The kind's busy flag must be set;
// the job clears it when it ends, and so does a job dropped unrun.
[[nodiscard]] std::uint64_t submit_job(qlm_store::JobRunner& runner, std::weak_ptr<Gate> gate,
                                       std::shared_ptr<Work> work,
                                       std::shared_ptr<qlm_sync::client::SyncClient> client, JobKind kind);

// The pull's work, for the job and for tests.
[[nodiscard]] qlm_sync::client::Result<qlm_sync::gatherings::Gatherings> pull(
    Work& work, qlm_sync::client::SyncClient& client, const std::weak_ptr<Gate>& gate);
// The upload's work.
[[nodiscard]] qlm_sync::client::Result<void> upload(Work& work, qlm_sync::client::SyncClient& client,
                                                    const std::weak_ptr<Gate>& gate);

[[nodiscard]] std::string_view job_kind_name(JobKind kind);

}  // namespace qlm_ffi::sync

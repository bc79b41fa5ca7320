// The log of each service run while publishing is on, sent to the church's server once the service
// is over: when it started and finished, how many slides went up, how many of the playlist's items
// were shown, and what was shown off plan. The thread "qlm-sync-log" folds the tap's observations
// into runs, names each ended run and sends it. A log that a later attempt could send is kept in the
// sync memory and sent when a run logger next starts.
//
// Threads: `offer` from the event bus's thread, never waiting; `close` from the owner's thread,
// which it blocks until the logger has ended. Closing aborts a send in flight; the log is then kept.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "core/qlm-sync/client/client.h"
#include "core/qlm-sync/memory/memory.h"

namespace qlm_sync::runlog {

struct SongSource {
  std::uint64_t id = 0;
  bool operator==(const SongSource&) const = default;
};
struct ShowSource {
  std::uint64_t id = 0;
  bool operator==(const ShowSource&) const = default;
};
struct PassageSource {
  std::uint64_t id = 0;
  bool operator==(const PassageSource&) const = default;
};
struct MediaSource {
  std::uint64_t id = 0;
  bool operator==(const MediaSource&) const = default;
};
using Source =
    std::variant<std::monostate, SongSource, ShowSource, PassageSource, wire::Reference, MediaSource>;

struct Shown {
  std::string summary;
  Source source;
  std::optional<std::uint32_t> item_index;
  std::uint64_t playlist = 0;
  std::uint32_t slide_index = 0;
};

// One live state, as the tap saw it.
struct Seen {
  std::optional<Shown> shown;
  std::uint64_t live_playlist = 0;
  std::uint64_t stray_song = 0;
  bool off_plan = false;
};

struct Mark {
  // Scripture keeps its reference; a passage or song its id; anything else its source.
  Source what;
  std::string label;
  std::int64_t at = 0;
  std::uint32_t slide_index = 0;
};

struct EndedRun {
  std::vector<Mark> marks;
  std::uint64_t playlist = 0;
  std::int64_t started_at = 0;
  std::int64_t finished_at = 0;
  std::uint32_t slides_shown = 0;
  std::uint32_t items = 0;
};

inline constexpr std::size_t most_marks = 100;
inline constexpr std::size_t channel_capacity = 1024;

class Recorder {
 public:
  explicit Recorder(std::int64_t gap) : gap_(gap) {}
  [[nodiscard]] std::optional<EndedRun> see(std::int64_t at, const Seen& seen);
  [[nodiscard]] std::optional<EndedRun> tick(std::int64_t now);
  [[nodiscard]] std::optional<EndedRun> end();

 private:
  struct Run {
    std::vector<Mark> marks;
    std::optional<Shown> current;
    std::uint64_t playlist = 0;
    std::int64_t started_at = 0;
    std::int64_t last_seen = 0;
    std::set<std::uint32_t> items;
    std::uint32_t slides_shown = 0;
  };
  void change(Run& run, std::int64_t at, const Seen& seen);
  [[nodiscard]] EndedRun ended(Run run, std::int64_t finished_at) const;

  std::int64_t gap_;
  std::optional<Run> run_;
};

// What the library says of an off-plan mark; each answers nothing when the library is gone or
// does not know it.
struct Words {
  std::function<std::optional<std::pair<std::string, std::string>>(const wire::Reference&)> passage;
  std::function<std::optional<std::pair<std::string, std::string>>(std::uint64_t song, std::uint32_t slide)>
      song;
};

struct RunLogOptions {
  std::function<std::int64_t()> clock;
  std::chrono::seconds gap{3600};
  std::chrono::seconds tick{30};
};

// The gathering a playlist was landed from, when the landed record knows it.
[[nodiscard]] std::optional<std::string> gathering_of(const memory::Memory& memory, std::uint64_t playlist);
[[nodiscard]] wire::RunLog named(const EndedRun& run, const std::optional<memory::Memory>& memory,
                                 const Words& words);

class RunLogger {
 public:
  using Note = std::function<void(std::string)>;

  RunLogger(RunLogOptions options, std::optional<memory::Memory> memory,
            std::shared_ptr<client::SyncClient> client, Note note, Words words);
  ~RunLogger() { close(false); }
  RunLogger(const RunLogger&) = delete;
  RunLogger& operator=(const RunLogger&) = delete;

  void offer(Seen seen);
  // With `discard`, the run in progress leaves no trace; without it, it is kept for the next start.
  void close(bool discard);

 private:
  struct Observation {
    Seen seen;
    std::int64_t at = 0;
  };
  struct Close {
    bool discard = false;
  };
  using Msg = std::variant<Observation, Close>;

  void run();
  void send(const wire::RunLog& log, bool keep_on_failure);
  bool keep(const wire::RunLog& log);

  const RunLogOptions options_;
  const std::optional<memory::Memory> memory_;
  const std::shared_ptr<client::SyncClient> client_;
  const Note note_;
  const Words words_;
  std::atomic<bool> cancel_ = false;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<Msg> channel_;
  std::mutex closing_;
  std::thread thread_;
};

[[nodiscard]] std::int64_t unix_now();

}  // namespace qlm_sync::runlog

// What this computer remembers of church sync between runs: the last pull, the gatherings made
// into playlists, the songs last sent, and run logs not yet sent. Four small JSON files in one
// folder, each read whole and replaced whole through a ".tmp" sibling and a rename; nothing is
// cached, so every read reflects the disk.
//
// Threads: no lock of its own. Two writes of one file must not run at once; the sync's pull lock
// sees to that for three files, and only the run-log thread touches "run_logs.json". A reader sees
// the old file or the new one whole.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/qlm-sync/wire/records.h"

namespace qlm_sync::memory {

struct PulledGatherings {
  std::string version;
  std::vector<wire::Gathering> gatherings;
  wire::MemberLink member_link;
  std::int64_t checked_at = 0;
};

struct LandedItem {
  std::string source;
  // The digest of the item as pulled, 64 lowercase hex digits.
  std::string pulled;
  // base64url of the protobuf encoding of the playlist item made from it; empty when none is kept.
  std::string made;

  bool operator==(const LandedItem&) const = default;
};

struct LandedGathering {
  std::uint64_t playlist = 0;
  std::string name;
  std::int64_t landed_at = 0;
  std::int64_t starts_at = 0;
  bool gone_answered = false;
  std::vector<LandedItem> items;

  bool operator==(const LandedGathering&) const = default;
};

struct Landed {
  // By the gathering's id on the server.
  std::map<std::string, LandedGathering> gatherings;

  bool operator==(const Landed&) const = default;
};

struct SentSong {
  std::string stamp;
  std::string digest;

  bool operator==(const SentSong&) const = default;
};

struct SentSongs {
  // By the song's library id in decimal.
  std::map<std::string, SentSong> songs;

  bool operator==(const SentSongs&) const = default;
};

inline constexpr std::size_t most_kept_run_logs = 10;

// An I/O failure's sentence.
using Written = std::expected<void, std::string>;

class Memory {
 public:
  explicit Memory(std::filesystem::path folder) : folder_(std::move(folder)) {}

  [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }

  // None when missing or unreadable.
  [[nodiscard]] std::optional<PulledGatherings> gatherings() const;
  [[nodiscard]] Written set_gatherings(const PulledGatherings& pulled) const;
  // Empty when missing; none when present but unreadable.
  [[nodiscard]] std::optional<Landed> landed() const;
  [[nodiscard]] Written set_landed(const Landed& landed) const;
  // Empty when missing or unreadable.
  [[nodiscard]] SentSongs songs() const;
  [[nodiscard]] Written set_songs(const SentSongs& songs) const;
  // Keeps at most the ten newest.
  [[nodiscard]] Written keep_run_log(wire::RunLog log) const;
  // The kept logs, oldest first, and the file gone; empty when it could not be removed.
  [[nodiscard]] std::vector<wire::RunLog> take_run_logs() const;

 private:
  [[nodiscard]] Written write(std::string_view name, std::string_view bytes) const;

  std::filesystem::path folder_;
};

// The written forms, for tests and benchmarks.
[[nodiscard]] std::string encode(const PulledGatherings& pulled);
[[nodiscard]] std::string encode(const Landed& landed);

}  // namespace qlm_sync::memory

// Sending the song library to the church's server, each song only when it changed since the server
// last had it: a change stamp is compared before a song is read, a digest of its record before it is
// sent, and batches keep each call within the server's limits. What the server has is remembered in
// the sync memory's "songs.json". Runs on the upload job's thread; no state between calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/qlm-sync/client/client.h"
#include "core/qlm-sync/memory/memory.h"

namespace qlm_sync::songs {

struct Candidate {
  wire::Song song;
  std::string stamp;
};

struct Uploaded {
  std::string note;
  std::uint64_t sent = 0;
  std::uint64_t unchanged = 0;
  std::uint64_t skipped = 0;
  std::uint64_t calls = 0;
  std::uint64_t added = 0;
  std::uint64_t updated = 0;
};

struct LyricSection {
  std::optional<std::string> label;
  std::vector<std::string> lines;
};

// The bound of one call's estimated request, in base64 characters.
inline constexpr std::uint64_t batch_limit = 1'044'352;
inline constexpr std::uint64_t batch_overhead = 160;

[[nodiscard]] std::string stamp(std::int64_t saved_at, std::optional<std::int64_t> live_at);
[[nodiscard]] bool needs_reading(const memory::SentSongs& sent, std::string_view library_id,
                                 std::string_view stamp);
[[nodiscard]] std::string lyrics(const std::vector<LyricSection>& sections);
[[nodiscard]] std::string digest(const wire::Song& song);
[[nodiscard]] std::vector<std::vector<wire::Song>> batches(std::vector<wire::Song> songs);
// `sent` is what the memory remembers, when the caller has just read it; otherwise it is read here.
[[nodiscard]] client::Result<Uploaded> upload(client::SyncClient& client, const memory::Memory& memory,
                                              std::vector<Candidate> candidates,
                                              std::optional<memory::SentSongs> sent = std::nullopt);

}  // namespace qlm_sync::songs

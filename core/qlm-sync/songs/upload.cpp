/*
 * Turns candidate songs into index calls and keeps the remembered record in step with the answers.
 * upload() fits each song, compares its digest with the remembered one and hands what differs to
 * batches(), which splits by count and estimated size. digest() and batches() work on the same
 * wire encoding, so changing that encoding changes the digests and makes songs go out again. The
 * record is saved after each accepted batch rather than once at the end.
 */
#include "core/qlm-sync/songs/upload.h"

#include <fmt/format.h>

#include <array>
#include <map>

#include "core/qlm-base/format.h"
#include "core/qlm-base/hash.h"
#include "core/qlm-base/text/text.h"

namespace qlm_sync::songs {

namespace {

constexpr std::array<std::string_view, 10> section_words{
    "tag", "verse", "intro", "outro", "chorus", "bridge", "ending", "refrain", "prechorus", "pre-chorus"};

// Trailing digits and spaces are dropped before the lookup, so "Verse 2" becomes "verse" and
// matches, while "12" shrinks to nothing and does not.
bool heads_lines(std::string_view label) {
  std::string normal = qlm_base::to_lower(qlm_base::trim(label));
  while (!normal.empty() && (normal.back() == ' ' || (normal.back() >= '0' && normal.back() <= '9')))
    normal.pop_back();
  return !normal.empty() && std::ranges::find(section_words, normal) != section_words.end();
}

std::string encoded(const wire::Song& song) {
  std::string out;
  wire::write(out, song);
  return out;
}

// A failed save does not fail the upload, it only leaves words in the note. A later save that
// succeeds does not clear them.
void note_write(std::string& note, const memory::Written& written) {
  if (!written)
    note = fmt::format("Which songs were sent could not be saved on this computer: {}.", written.error());
}

}  // namespace

std::string stamp(std::int64_t saved_at, std::optional<std::int64_t> live_at) {
  return live_at ? fmt::format("{}:{}", saved_at, *live_at) : fmt::format("{}:-", saved_at);
}

bool needs_reading(const memory::SentSongs& sent, std::string_view library_id, std::string_view stamp) {
  const auto found = sent.songs.find(std::string(library_id));
  return found == sent.songs.end() || found->second.stamp != stamp;
}

std::string lyrics(const std::vector<LyricSection>& sections) {
  std::vector<std::string> texts;
  for (const auto& section : sections) {
    std::vector<std::string_view> kept;
    for (const auto& line : section.lines) {
      const std::string_view trimmed = qlm_base::trim(line);
      if (!trimmed.empty()) kept.push_back(trimmed);
    }
    // A section of nothing but blank lines vanishes together with its heading.
    if (kept.empty()) continue;
    std::string text;
    // A known label goes out as written, untrimmed. An unknown one is dropped, but its lines stay.
    if (section.label && heads_lines(*section.label)) text = *section.label + "\n";
    text += qlm_base::join(kept, "\n");
    texts.push_back(std::move(text));
  }
  return qlm_base::join(texts, "\n\n");
}

std::string digest(const wire::Song& song) {
  const auto hash = qlm_base::sha256(encoded(song));
  return qlm_base::to_hex(std::span<const std::uint8_t>(hash.data(), hash.size()));
}

std::vector<std::vector<wire::Song>> batches(std::vector<wire::Song> songs) {
  std::vector<std::vector<wire::Song>> out;
  std::vector<wire::Song> current;
  std::uint64_t size = batch_overhead;
  for (auto& song : songs) {
    const std::uint64_t weight = encoded(song).size() + 1;
    // Base64 makes four characters of three bytes, rounded up here: 300 bytes give (1200 + 2) / 3
    // = 400, and 301 give 402.
    const std::uint64_t estimate = ((size + weight) * 4 + 2) / 3;
    // The emptiness check lets a song that is over the limit by itself still go out, alone in its
    // batch.
    if (current.size() == client::most_songs_per_call || (!current.empty() && estimate > batch_limit)) {
      out.push_back(std::move(current));
      current.clear();
      size = batch_overhead;
    }
    current.push_back(std::move(song));
    size += weight;
  }
  if (!current.empty()) out.push_back(std::move(current));
  return out;
}

client::Result<Uploaded> upload(client::SyncClient& client, const memory::Memory& memory,
                                std::vector<Candidate> candidates, std::optional<memory::SentSongs> known) {
  if (candidates.empty()) return Uploaded{};
  memory::SentSongs sent = known ? std::move(*known) : memory.songs();
  Uploaded result;
  bool stamps_changed = false;
  std::map<std::string, memory::SentSong> pending;
  std::vector<wire::Song> to_send;
  for (auto& candidate : candidates) {
    auto fitted = wire::Song::fitted(std::move(candidate.song));
    if (!fitted) {
      ++result.skipped;
      continue;
    }
    std::string hash = digest(*fitted);
    const auto known = sent.songs.find(fitted->library_id);
    if (known != sent.songs.end() && known->second.digest == hash) {
      ++result.unchanged;
      if (known->second.stamp != candidate.stamp) {
        // The content is the same under a new stamp. Storing the stamp lets needs_reading() pass
        // over this song next time.
        known->second.stamp = candidate.stamp;
        stamps_changed = true;
      }
      continue;
    }
    // Kept apart from `sent` until the server has answered; recorded now, a song whose call fails
    // would look delivered.
    pending[fitted->library_id] = {.stamp = std::move(candidate.stamp), .digest = std::move(hash)};
    to_send.push_back(std::move(*fitted));
  }
  // Saved before any call, because with nothing to send, or a failing first call, no later save
  // would come.
  if (stamps_changed) note_write(result.note, memory.set_songs(sent));
  for (const auto& batch : batches(std::move(to_send))) {
    auto answer = client.index(batch);
    // Songs of this and later batches stay out of the record, so the next upload tries them again.
    // The counts so far are dropped with the error.
    if (!answer) return std::unexpected(std::move(answer.error()));
    result.sent += batch.size();
    ++result.calls;
    result.added += answer->added;
    result.updated += answer->updated;
    for (const auto& song : batch) {
      const auto found = pending.find(song.library_id);
      if (found == pending.end()) continue;
      sent.songs[song.library_id] = found->second;
      pending.erase(found);
    }
    note_write(result.note, memory.set_songs(sent));
  }
  return result;
}

}  // namespace qlm_sync::songs

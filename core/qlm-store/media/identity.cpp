/*
 * Hashes media files by content, quickly from the head or slowly from every byte, and records the
 * slow hash in the catalogue. `full_hash` and `resolve_identity` share `hash_file`, which reads
 * large files in parallel and falls back to a single stream when the size will not hold still.
 * `resolve_identity` updates the row first and sends its events afterwards.
 */
#include "core/qlm-store/media/identity.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>

#include "core/qlm-base/saturating.h"
#include "core/qlm-store/media/catalogue.h"
#include "core/qlm-store/media/media_files.h"

namespace qlm_store::media {
namespace {

namespace fs = std::filesystem;
using qlm_base::Digest;
using qlm_domain::MediaStatus;

// A large file is read and hashed a mebibyte at a time on this many threads: one core hashes more
// slowly than the page cache reads.
constexpr unsigned hash_threads = 4;
constexpr std::uint64_t hashed_in_parallel_from = 4 * mebibyte;

// Nothing when `go_on`, which is asked after each mebibyte, says no.
std::optional<Digest> hash_file(const fs::path& path, const std::function<bool()>& go_on) {
  return in_context("hash " + qlm_base::display(path), [&]() -> std::optional<Digest> {
    {
      const qlm_base::File file = open_regular(path);
      const std::uint64_t size = file.info().size;
      if (size >= hashed_in_parallel_from) {
        // Set from the hashing threads, hence atomic. It tells a short read, which calls for the
        // fallback, from a stop asked by `go_on`, which must end the whole job.
        std::atomic<bool> changed{false};
        const auto digest = qlm_base::blake3_by_mebibytes(
            size, hash_threads,
            [&](std::uint64_t offset, std::span<char> buffer) {
              if (file.read_at(offset, buffer) == buffer.size()) return true;
              changed = true;
              return false;
            },
            go_on);
        // A short read shows that the file shrank; one byte readable at the old size shows that it
        // grew. A stopped hash skips this test and returns nothing at once.
        char beyond = 0;
        if (!changed && (!digest || file.read_at(size, {&beyond, 1}) == 0)) return digest;
      }
    }
    // Small, or it changed size while it was read: the bytes there now, as one stream.
    qlm_base::Blake3 hasher;
    const bool whole = read_in_chunks(path, [&](std::string_view chunk) {
      hasher.update(chunk);
      return go_on();
    });
    return whole ? std::optional(hasher.finish()) : std::nullopt;
  });
}

}  // namespace

Digest FileHead::hash() const { return qlm_base::Blake3().update_le(size).update(bytes).finish(); }

FileHead read_head(const fs::path& path) {
  return in_context("read " + qlm_base::display(path), [&] {
    qlm_base::File file = open_regular(path);
    FileHead head{.size = file.info().size};
    head.bytes.resize(std::min<std::uint64_t>(head.size, mebibyte));
    // The second resize drops what the read did not fill, should the file have become shorter
    // since its size was taken.
    head.bytes.resize(file.read(head.bytes));
    return head;
  });
}

Digest full_hash(const fs::path& path) {
  // The callback does not say no, so the optional holds a digest here.
  return *hash_file(path, [] { return true; });
}

bool resolve_identity(const Library& library, Db& db, StoreEvents& events, qlm_domain::MediaId id, JobCtx& job) {
  const qlm_domain::MediaItem item = get(db, id);
  // Rounds up to whole mebibytes, at least 1: 2.5 MiB gives 3, and an empty file 1.
  const auto total = std::max(qlm_base::saturating_cast<std::uint32_t>((item.ref.size + mebibyte - 1) / mebibyte), 1U);
  std::uint32_t done = 0;
  const auto hash = hash_file(path_of(library, item), [&] {
    if (job.is_cancelled()) return false;
    // The fallback in `hash_file` counts its chunks on top of those already counted, so `done` can
    // pass `total` and is capped.
    job.progress(std::min(++done, total), total, "media.full_hash");
    return true;
  });
  if (!hash) return false;
  // Nothing to change: no write and no events, yet still a success.
  if (item.ref.full_hash == hash && item.status == MediaStatus::Ok) return true;

  in_context(fmt::format("resolve media {}", id), [&] {
    db.execute("UPDATE media SET full_hash = ?1, status = ?2 WHERE id = ?3", blob(*hash),
               status_column(MediaStatus::Ok), id);
  });
  events.media(MediaIdentityResolved{id, *hash});
  announce(events, id);
  return true;
}

}  // namespace qlm_store::media

/*
 * Keeps one record per media item of how far its playable copy has come, and works out what such a
 * copy should look like. A record goes from started to finished, and swap then turns playback to
 * the copy if the item was on air when it was finished. The rows live in media_optimize and the
 * files in a folder of the library, joined by the file name in the row. The sweep brings the two
 * back into step after work that was cut short.
 */
#include "core/qlm-store/media/video/optimize.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "core/qlm-base/clock.h"
#include "core/qlm-base/saturating.h"
#include "core/qlm-domain/enum_names.h"
#include "core/qlm-store/media/media_files.h"
#include "core/qlm-store/media/media_rows.h"
#include "core/qlm-store/media/probe/bytes.h"
#include "core/qlm-store/media/probe/mp4_facts.h"
#include "core/qlm-store/media/video/playability.h"

namespace qlm_store::optimize {
namespace {

namespace fs = std::filesystem;
using qlm_base::saturating_cast;
using qlm_domain::Dimensions;
using qlm_domain::MediaId;

constexpr Dimensions full_hd{1920, 1080};
constexpr float max_frame_rate = 60;
constexpr double bits_per_pixel = 0.1;
constexpr std::uint64_t min_bitrate = 2'000'000;
constexpr std::uint64_t max_bitrate = 50'000'000;
constexpr std::uint64_t bitrate_when_unknown = 20'000'000;

constexpr qlm_domain::EnumNames<State, State::Kept> state_texts{{"none", "optimizing", "optimized", "kept"}};
constexpr qlm_domain::EnumNames<Purpose, Purpose::Convert> purpose_texts{{"optimize", "convert"}};

// Upright or on its side.
Dimensions within_full_hd(Dimensions size) {
  const auto [shorter, longer] = std::minmax(size.width, size.height);
  // The tighter of the two limits sets the scale for both sides, which keeps the shape. 3840 by
  // 2160 gives 0.5 and so 1920 by 1080; 2160 by 3840 gives 1080 by 1920.
  const double scale = std::min(full_hd.width / static_cast<double>(longer), full_hd.height / static_cast<double>(shorter));
  return {saturating_cast<std::uint32_t>(std::round(size.width * scale)),
          saturating_cast<std::uint32_t>(std::round(size.height * scale))};
}

}  // namespace

// The attempt number is part of the file name, so the third attempt for media 7 writes "7-3.mp4"
// and leaves the second's file alone. Fields not named here fall back to their defaults, which
// clears an earlier failure.
Optimize Optimize::started(MediaId id, Purpose why) const {
  const std::uint32_t next = qlm_base::saturating_add(attempt, 1);
  return {.state = State::Optimizing, .purpose = why, .attempt = next, .copy_file = fmt::format("{}-{}.mp4", id.value, next)};
}

// While the item is on air the copy is finished but not yet swapped in, so the file does not
// change under a running playback; swap does it later.
Optimize Optimize::finished(bool on_air) const {
  return {.state = State::Optimized, .purpose = purpose, .attempt = attempt, .progress = 1, .copy_file = copy_file, .swapped = !on_air};
}

// Bits per second over 8, times seconds: 8,000,000 bit/s in all for 10 s comes to 10,000,000
// bytes.
std::uint64_t OptimizeTarget::estimated_bytes(std::uint64_t duration_ns) const {
  return saturating_cast<std::uint64_t>(static_cast<double>(video_bitrate + audio_bitrate) / 8 *
                                        (static_cast<double>(duration_ns) / media::second_ns));
}

OptimizeTarget target(Dimensions size, float frame_rate) {
  if (playability::is_heavy(size, frame_rate)) size = within_full_hd(size);
  // 4:2:0 needs even sides.
  size = {size.width & ~1U, size.height & ~1U};
  const float rate = frame_rate > 0 ? std::min(frame_rate, max_frame_rate) : 0;
  // 1920 by 1080 at 30 frames a second comes to about 6.2 Mbit/s and is kept. 640 by 360 at 30
  // would be about 0.7 and is raised to the minimum of 2. An unknown size or rate makes the
  // product 0, which takes the fixed rate instead.
  const double bits = double{rate} * size.width * size.height * bits_per_pixel;
  return {.size = size,
          .frame_rate = rate,
          .keyframe_interval_frames = saturating_cast<std::uint32_t>(rate),
          .video_bitrate = bits > 0 ? std::clamp(saturating_cast<std::uint64_t>(bits), min_bitrate, max_bitrate) : bitrate_when_unknown};
}

std::expected<void, std::string> verify_copy(const fs::path& path) {
  const auto gap_ns = media::mp4::read_keyframe_gap_ns(path);
  if (!gap_ns) return std::unexpected("the copy is not an MP4 whose keyframes core can read");
  // A gap of exactly one second passes; one of 1.5 s is reported as 1500 ms.
  if (*gap_ns > media::second_ns) {
    return std::unexpected(fmt::format("the copy's keyframes are {} ms apart, not 1 s", *gap_ns / media::millisecond_ns));
  }
  return {};
}

// An item without a row reads as a default Optimize, so callers need not tell the two apart.
Optimize read(Db& db, MediaId id) {
  return in_context(fmt::format("read optimize of media {}", id), [&] {
    return db
        .query("SELECT state, purpose, attempt, progress, copy_file, swapped, downloading, failure"
               " FROM media_optimize WHERE media_id = ?1",
               id)
        .first([](const Row& row) {
          return Optimize{.state = media::known_value(state_texts, "media_optimize.state", row.text(0)),
                          .purpose = media::known_value(purpose_texts, "media_optimize.purpose", row.text(1)),
                          .attempt = row.get<std::uint32_t>(2),
                          .progress = row.get<float>(3),
                          .copy_file = row.text(4),
                          .swapped = row.get<bool>(5),
                          .downloading = row.get<bool>(6),
                          .failure = row.text(7)};
        })
        .value_or(Optimize{});
  });
}

// Replaces the whole row, so the caller must pass a complete record, usually one that was read and
// then changed.
void write(Db& db, MediaId id, const Optimize& record) {
  in_context(fmt::format("record optimize of media {}", id), [&] {
    db.execute(
        "INSERT OR REPLACE INTO media_optimize (media_id, state, purpose, attempt, progress, copy_file, swapped,"
        " downloading, failure, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
        id, state_texts.of(record.state), purpose_texts.of(record.purpose), record.attempt, double{record.progress},
        record.copy_file, record.swapped, record.downloading, record.failure, qlm_base::unix_seconds());
  });
}

bool swap(Db& db, MediaId id) {
  // Reading first spares every ordinary cue the wait for the write lock.
  if (const Optimize record = read(db, id); record.state != State::Optimized || record.swapped) return false;
  return in_context(fmt::format("swap media {}", id), [&] {
    // The state is tested again because the row may have changed since it was read without the
    // lock. The answer is true only if a row was really updated.
    return db.execute("UPDATE media_optimize SET swapped = 1 WHERE media_id = ?1 AND state = 'optimized'", id) > 0;
  });
}

// Nothing when the record does not call for the copy or its file is gone. With the error code, a
// file that cannot be examined counts as gone and does not throw.
std::optional<fs::path> playing_copy(const Library& library, Db& db, MediaId id) {
  const Optimize record = read(db, id);
  const fs::path copy = copy_path(library, record);
  std::error_code unexaminable;
  return record.uses_copy() && is_regular_file(copy, unexaminable) ? std::optional(copy) : std::nullopt;
}

fs::path copies_folder(const Library& library) { return library.install_dir() / "optimized"; }

fs::path copy_path(const Library& library, const Optimize& record) {
  // Joining an empty name would give the copies folder itself, so an item without a copy gets an
  // empty path.
  return record.copy_file.empty() ? fs::path() : copies_folder(library) / record.copy_file;
}

void remove_copy(const Library& library, const Optimize& record) {
  if (!record.copy_file.empty()) media::delete_file(copy_path(library, record));
}

// Must run while no copy is being made: it resets every row still marked optimizing, and would
// delete the file in progress. The reset comes first, then the names of finished copies are
// listed, and whatever else lies in the folder is discarded.
void sweep(const Library& library, Db& db) {
  const auto spared = in_context("sweep optimized copies", [&] {
    db.execute(
        "UPDATE media_optimize SET state = 'none', purpose = 'optimize', progress = 0, copy_file = '', swapped = 0,"
        " downloading = 0, failure = '' WHERE state = 'optimizing'");
    return db.query("SELECT copy_file FROM media_optimize WHERE state = 'optimized'").values<std::string>();
  });
  std::error_code unlistable;
  // If the folder is missing or cannot be listed, the iterator equals the end and the loop stops
  // without throwing.
  for (fs::directory_iterator entry(copies_folder(library), unlistable), end; entry != end; entry.increment(unlistable)) {
    if (std::ranges::find(spared, entry->path().filename().native()) == spared.end()) media::discard_file(entry->path());
  }
}

}  // namespace qlm_store::optimize

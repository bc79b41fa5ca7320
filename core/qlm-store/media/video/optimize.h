// The copy that plays in place of a video that stutters or cannot play. Copies are this computer's
// own and lie beside the index. Used on the connection's thread. Failures throw StoreError.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "core/qlm-domain/geom.h"
#include "core/qlm-domain/id.h"
#include "core/qlm-store/library/library.h"

namespace qlm_store::optimize {

enum class State : std::uint8_t { None, Optimizing, Optimized, Kept };
// The shell encodes an optimized copy, and the engine's converter a converted one.
enum class Purpose : std::uint8_t { Optimize, Convert };

struct Optimize {
  State state = State::None;
  Purpose purpose = Purpose::Optimize;
  // Only ever grows, so that a late report from an abandoned encode can be told from the current one.
  std::uint32_t attempt = 0;
  float progress = 0;
  // The copy's name in the copies folder, while there is one.
  std::string copy_file;
  // The copy is what plays. One finished while its item was on air waits for the next cue.
  bool swapped = false;
  // The converter is being fetched, and `progress` is the download's.
  bool downloading = false;
  // Why the last conversion did not finish.
  std::string failure;

  [[nodiscard]] bool is_running(Purpose wanted) const { return state == State::Optimizing && purpose == wanted; }
  [[nodiscard]] bool is_running(Purpose wanted, std::uint32_t number) const { return is_running(wanted) && attempt == number; }
  [[nodiscard]] bool uses_copy() const { return state == State::Optimized && swapped; }

  // The records that can follow this one.
  [[nodiscard]] Optimize started(qlm_domain::MediaId id, Purpose why) const;
  [[nodiscard]] Optimize finished(bool on_air) const;
  [[nodiscard]] Optimize reset(std::string why = {}) const { return {.attempt = attempt, .failure = std::move(why)}; }
  [[nodiscard]] Optimize kept() const { return {.state = State::Kept, .attempt = attempt}; }

  bool operator==(const Optimize&) const = default;
};

// What an encoder is to make: H.264 in an MP4. A zero size or rate means the source's own.
struct OptimizeTarget {
  qlm_domain::Dimensions size;
  float frame_rate = 0;
  std::uint32_t keyframe_interval_ms = 1000;
  std::uint32_t keyframe_interval_frames = 0;
  std::uint64_t video_bitrate = 0;
  std::uint64_t audio_bitrate = 192'000;

  [[nodiscard]] std::uint64_t estimated_bytes(std::uint64_t duration_ns) const;
};

[[nodiscard]] OptimizeTarget target(qlm_domain::Dimensions size, float frame_rate);
// Refuses, in words, a copy whose keyframes are not the target's.
[[nodiscard]] std::expected<void, std::string> verify_copy(const std::filesystem::path& path);

// The default record when nothing was ever done.
[[nodiscard]] Optimize read(Db& db, qlm_domain::MediaId id);
void write(Db& db, qlm_domain::MediaId id, const Optimize& record);
// Lets a waiting copy play from now on. True when there was one.
bool swap(Db& db, qlm_domain::MediaId id);
[[nodiscard]] std::optional<std::filesystem::path> playing_copy(const Library& library, Db& db, qlm_domain::MediaId id);

[[nodiscard]] std::filesystem::path copies_folder(const Library& library);
// Empty when the record names no copy.
[[nodiscard]] std::filesystem::path copy_path(const Library& library, const Optimize& record);
void remove_copy(const Library& library, const Optimize& record);
// For opening a library: forgets the encodes that the last run left, and deletes what no record names.
void sweep(const Library& library, Db& db);

}  // namespace qlm_store::optimize

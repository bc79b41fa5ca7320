// Whether this computer can play a video. The shell reports what its decoder said, and the verdict
// is kept in the index, never under the root. Used on the connection's thread. Failures throw StoreError.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/qlm-domain/id.h"
#include "core/qlm-store/index/db.h"
#include "core/qlm-store/media/probe/sniff.h"

namespace qlm_store::playability {

// Keyframes further apart than this make seeking and looping stutter.
inline constexpr std::uint64_t max_keyframe_gap_ns = 5'000'000'000;

enum class State : std::uint8_t { Checking, Ready, CantPlay, MayStutter };

struct VideoFacts {
  std::string codec;
  qlm_domain::Dimensions size;
  float frame_rate = 0;
  std::uint32_t bit_depth = 0;

  bool operator==(const VideoFacts&) const = default;
};

struct Report {
  enum class Outcome { Checking, Opened, Refused };

  Outcome outcome = Outcome::Checking;
  // The decoder's words.
  std::string refusal;
  VideoFacts facts;
};

struct Playability {
  State state = State::Checking;
  std::string reason;
  VideoFacts facts;
  std::uint64_t keyframe_gap_ms = 0;
  // What a video that cannot play could be converted from.
  std::optional<media::VideoCodec> container_codec;

  bool operator==(const Playability&) const = default;
};

struct Pending {
  qlm_domain::MediaId media;
  // Nothing when it was never checked.
  std::optional<State> state;
};

// 4K at about 60 frames a second, or more.
[[nodiscard]] bool is_heavy(qlm_domain::Dimensions size, float frame_rate);
[[nodiscard]] std::optional<std::uint64_t> keyframe_gap_ns(const std::filesystem::path& path, std::string_view mime);
[[nodiscard]] Playability judge(const Report& report, std::optional<std::uint64_t> keyframe_gap_ns);

// The last report wins. WrongState for a picture or a sound.
void record(Db& db, qlm_domain::MediaId id, const Playability& playability);
[[nodiscard]] std::optional<Playability> read(Db& db, qlm_domain::MediaId id);
// Oldest first. One that cannot play stays listed, so that it clears once the computer can decode it.
[[nodiscard]] std::vector<Pending> pending(Db& db);

}  // namespace qlm_store::playability

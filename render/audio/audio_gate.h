// The rules of output audio: which output sounds a medium, and what its voice should do now. Pure.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/include/quillmere.h"

namespace qlm::AudioGate {

// A voice that strays further than this from its cue is started over.
inline constexpr std::int64_t resyncToleranceNs = 60'000'000;

struct OutputAudio {
  std::uint8_t slot = 0;
  bool audioEnabled = false;
  std::vector<QlmVideoCue> cues;
};

// A medium is heard once, from the lowest slot that cues it with audio on.
struct Owner {
  std::uint8_t slot = 0;
  QlmVideoCue cue{};
  bool isDuplicated = false;  // another output would sound it too
};

[[nodiscard]] std::map<std::uint64_t, Owner> owners(std::span<const OutputAudio> outputs);

struct VoiceDecision {
  enum class Kind { play, resync, pause };

  Kind kind = Kind::pause;
  float gain = 0;

  // "play(gain: 0.8)", "pause".
  [[nodiscard]] std::string text() const;
  bool operator==(const VoiceDecision&) const = default;
};

// The media position that a voice has the listener hear at an instant.
struct Rendered {
  std::uint64_t ptsNs = 0;
  std::uint64_t heardAtNs = 0;
};

[[nodiscard]] float gain(const QlmVideoCue& cue);
// Sound is not stretched, so it plays only at this rate.
[[nodiscard]] bool isNaturalRate(const QlmVideoCue& cue);
// Positive when the voice is ahead of the cue.
[[nodiscard]] std::int64_t driftNs(const QlmVideoCue& cue, const Rendered& rendered);
[[nodiscard]] VoiceDecision decide(const QlmVideoCue& cue, const std::optional<Rendered>& rendered);

}  // namespace qlm::AudioGate

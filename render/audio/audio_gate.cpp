#include "render/audio/audio_gate.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/qlm-base/format.h"
#include "render/video/playhead.h"

namespace qlm::AudioGate {

std::map<std::uint64_t, Owner> owners(std::span<const OutputAudio> outputs) {
  std::map<std::uint64_t, Owner> owners;
  for (const OutputAudio& output : outputs) {
    if (!output.audioEnabled) continue;
    for (const QlmVideoCue& cue : output.cues) {
      Owner& owner = owners.try_emplace(cue.resource, Owner{output.slot}).first->second;
      const bool isDuplicated = owner.isDuplicated || owner.slot != output.slot;
      if (output.slot <= owner.slot) owner = {output.slot, cue};
      owner.isDuplicated = isDuplicated;
    }
  }
  return owners;
}

std::string VoiceDecision::text() const {
  if (kind == Kind::pause) return "pause";
  return fmt::format("{}(gain: {})", kind == Kind::play ? "play" : "resync",
                     qlm_base::shortest_float_with_point(gain));
}

float gain(const QlmVideoCue& cue) { return cue.volume > 0 ? std::min(cue.volume, 1.0F) : 0; }

bool isNaturalRate(const QlmVideoCue& cue) { return cue.rate <= 0 || cue.rate == 1; }

// A frame may be aimed at a refresh some way ahead, and its cue then tells of that moment, before
// which the playhead reads as standing still. The voice is compared with the cue there, as far on as
// it will have played by then, so that the picture's lead is not taken for the sound's lag.
std::int64_t driftNs(const QlmVideoCue& cue, const Rendered& rendered) {
  const std::uint64_t atNs = std::max(rendered.heardAtNs, cue.as_of_ns);
  return Playhead::circularDrift(rendered.ptsNs + (atNs - rendered.heardAtNs),
                                 Playhead::targetPosition(cue, atNs), cue);
}

VoiceDecision decide(const QlmVideoCue& cue, const std::optional<Rendered>& rendered) {
  if (!cue.playing || !isNaturalRate(cue)) return {};
  const bool isInStep = rendered && std::abs(driftNs(cue, *rendered)) <= resyncToleranceNs;
  return {isInStep ? VoiceDecision::Kind::play : VoiceDecision::Kind::resync, gain(cue)};
}

}  // namespace qlm::AudioGate

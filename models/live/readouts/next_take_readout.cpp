/*
 * Builds the line that describes the next take out of smaller texts: `text` joins a phrase for the
 * words with one for the background, and `phrase` joins a transition's name with its length from
 * `seconds`. A next item has a single phrase, as its background is not told apart.
 */
#include "models/live/readouts/next_take_readout.h"

#include "core/qlm-base/saturating.h"
#include "platform/clock_text.h"
#include "platform/strings.h"

namespace qlm::NextTakeReadout {

QString name(pb::Transition::TransitionKind kind) {
  switch (kind) {
    case pb::Transition::TRANSITION_KIND_UNSPECIFIED:
    case pb::Transition::TRANSITION_KIND_NONE: return "Cut";
    case pb::Transition::TRANSITION_KIND_DISSOLVE: return "Blend";
    case pb::Transition::TRANSITION_KIND_WIPE: return "Wipe";
    case pb::Transition::TRANSITION_KIND_PUSH: return "Push";
    case pb::Transition::TRANSITION_KIND_STINGER: return "Stinger";
    case pb::Transition::TRANSITION_KIND_THROUGH_BLACK: return "Through black";
    case pb::Transition::TRANSITION_KIND_SLIDE_OVER: return "Slide over";
    case pb::Transition::TRANSITION_KIND_ZOOM: return "Zoom";
    case pb::Transition::TRANSITION_KIND_SOFT_FOCUS: return "Soft focus";
    default: return "Transition";
  }
}

QString seconds(std::uint64_t ns) {
  constexpr std::uint64_t nsPerHundredth = nsPerSecond / 100;
  // Half a hundredth is added before the division, so 1.996 s becomes 200 hundredths and reads
  // "2s".
  const std::uint64_t rounded = qlm_base::saturating_add(ns, nsPerHundredth / 2) / nsPerHundredth;
  const std::uint64_t whole = rounded / 100;
  const std::uint64_t hundredths = rounded % 100;
  if (hundredths == 0) return qformat("{}s", whole);
  if (hundredths % 10 == 0) return qformat("{}.{}s", whole, hundredths / 10);
  // The padding keeps 5 hundredths as "0.05s" rather than "0.5s".
  return qformat("{}.{:02}s", whole, hundredths);
}

// Kinds that read as a cut show no duration. A stinger is among them, though `name` has its own
// word for it.
QString phrase(const pb::Transition& transition) {
  switch (transition.kind()) {
    case pb::Transition::TRANSITION_KIND_UNSPECIFIED:
    case pb::Transition::TRANSITION_KIND_NONE:
    case pb::Transition::TRANSITION_KIND_STINGER: return "cut";
    default: return qformat("{} {}", name(transition.kind()), seconds(transition.duration_ns()));
  }
}

QString text(const pb::NextTake& take) {
  if (take.next_item()) return "Next item: " + phrase(take.words());
  // A take that carries no background leaves it as it is, so it reads as holding.
  const bool holds = take.background_holds() || !take.has_background();
  return qformat("Next: words {} · background {}", phrase(take.words()),
                 holds ? QString("holds") : phrase(take.background()));
}

}  // namespace qlm::NextTakeReadout

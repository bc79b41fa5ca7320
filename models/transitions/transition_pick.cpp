/*
 * Translates between a transition message and the choices on offer, by way of three constant
 * tables. Reading a message takes the nearest choice, so it can lose detail: 3 s reads as slow,
 * which is 1 s. Writing leaves unset the fields that the effect ignores, and runsLike compares two
 * picks by what they write. The titles and the phrase draw on the same tables.
 */
#include "models/transitions/transition_pick.h"

#include <algorithm>
#include <utility>

#include "core/qlm-proto/canonical.h"
#include "models/live/readouts/next_take_readout.h"
#include "platform/clock_text.h"

namespace qlm {
namespace {

using Wire = pb::Transition;

// Each table is in the order of its enumeration.
struct EffectFacts {
  const char* title;
  Wire::TransitionKind kind;
  bool hasDirection = false;
};
constexpr auto effects = std::to_array<EffectFacts>({
    {"Cut", Wire::TRANSITION_KIND_NONE},
    {"Blend", Wire::TRANSITION_KIND_DISSOLVE},
    {"Through black", Wire::TRANSITION_KIND_THROUGH_BLACK},
    {"Wipe", Wire::TRANSITION_KIND_WIPE, true},
    {"Push", Wire::TRANSITION_KIND_PUSH, true},
    {"Slide over", Wire::TRANSITION_KIND_SLIDE_OVER, true},
    {"Zoom", Wire::TRANSITION_KIND_ZOOM},
    {"Soft focus", Wire::TRANSITION_KIND_SOFT_FOCUS},
});

struct SpeedFacts {
  const char* title;
  std::uint64_t ms;
};
constexpr auto speeds = std::to_array<SpeedFacts>({{"Quick", 250}, {"Normal", 500}, {"Slow", 1000}});

struct DirectionFacts {
  const char* title;
  Wire::TransitionDirection wire;
  QPointF step;
};
constexpr auto directions = std::to_array<DirectionFacts>({
    {"Right", Wire::TRANSITION_DIRECTION_RIGHT, {1, 0}},
    {"Left", Wire::TRANSITION_DIRECTION_LEFT, {-1, 0}},
    {"Down", Wire::TRANSITION_DIRECTION_DOWN, {0, 1}},
    {"Up", Wire::TRANSITION_DIRECTION_UP, {0, -1}},
});

// The enumerator's value is the index into its table, so a new enumerator needs its row at the
// same position. An index past the end throws std::out_of_range.
const EffectFacts& facts(TransitionEffect effect) { return effects.at(std::to_underlying(effect)); }
const SpeedFacts& facts(TransitionSpeedChoice speed) { return speeds.at(std::to_underlying(speed)); }
const DirectionFacts& facts(TransitionDirectionChoice way) { return directions.at(std::to_underlying(way)); }

TransitionEffect effectOf(Wire::TransitionKind kind) {
  // No row has this kind, so without this line a message with no kind would come out as a blend.
  if (kind == Wire::TRANSITION_KIND_UNSPECIFIED) return TransitionEffect::cut;
  const auto found =
      std::ranges::find(allTransitionEffects, kind, [](auto effect) { return facts(effect).kind; });
  return found == allTransitionEffects.end() ? TransitionEffect::blend : *found;
}

TransitionDirectionChoice directionOf(Wire::TransitionDirection wire) {
  const auto found =
      std::ranges::find(allTransitionDirections, wire, [](auto way) { return facts(way).wire; });
  // A direction that no row has reads as right, which is also the default of a pick.
  return found == allTransitionDirections.end() ? TransitionDirectionChoice::right : *found;
}

}  // namespace

QString title(TransitionEffect effect) { return facts(effect).title; }
bool hasSpeed(TransitionEffect effect) { return effect != TransitionEffect::cut; }
bool hasDirection(TransitionEffect effect) { return facts(effect).hasDirection; }

QString title(TransitionSpeedChoice speed) { return facts(speed).title; }
std::uint64_t durationNs(TransitionSpeedChoice speed) { return facts(speed).ms * nsPerMs; }

TransitionSpeedChoice nearestSpeed(std::uint64_t ns) {
  // min keeps the first of equal distances and the list runs from fast to slow, which is what
  // settles a tie: 750 ms is 250 ms from both normal and slow, and normal comes first.
  return std::ranges::min(allTransitionSpeeds, {}, [ns](TransitionSpeedChoice speed) {
    // The values are unsigned, so the smaller is taken from the larger; 100 ms less 250 ms would
    // wrap round to a huge distance.
    return std::max(ns, durationNs(speed)) - std::min(ns, durationNs(speed));
  });
}

QString title(TransitionDirectionChoice direction) { return facts(direction).title; }
QPointF unitStep(TransitionDirectionChoice direction) { return facts(direction).step; }

TransitionPick TransitionPick::from(const pb::Transition& transition) {
  return {effectOf(transition.kind()), nearestSpeed(transition.duration_ns()),
          directionOf(transition.direction()), transition.softness()};
}

pb::Transition TransitionPick::transition() const {
  pb::Transition wire;
  wire.set_kind(facts(effect).kind);
  if (hasSpeed(effect)) wire.set_duration_ns(durationNs(speed));
  if (hasDirection(effect)) wire.set_direction(facts(direction).wire);
  if (effect == TransitionEffect::wipe) wire.set_softness(softness);
  return wire;
}

bool TransitionPick::runsLike(const TransitionPick& other) const {
  // Two cuts with different speeds run alike although == tells them apart, since neither writes a
  // duration.
  return qlm_proto::same_message(transition(), other.transition());
}

QString TransitionPick::phrase() const {
  QString words = title(effect);
  if (hasDirection(effect)) words += ' ' + title(direction).toLower();
  if (hasSpeed(effect)) words += " · " + NextTakeReadout::seconds(durationNs(speed));
  return words;
}

}  // namespace qlm

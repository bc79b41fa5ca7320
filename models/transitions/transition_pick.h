// The transitions that an operator chooses from, and how a choice goes onto the wire. Plain values;
// any thread.
#pragma once

#include <QPointF>
#include <QString>
#include <array>
#include <cstdint>

#include "core/qlm-proto/messages.h"

namespace qlm {

enum class TransitionEffect : std::uint8_t {
  cut,
  blend,
  throughBlack,
  wipe,
  push,
  slideOver,
  zoom,
  softFocus
};
inline constexpr std::array allTransitionEffects{TransitionEffect::cut,          TransitionEffect::blend,
                                                 TransitionEffect::throughBlack, TransitionEffect::wipe,
                                                 TransitionEffect::push,         TransitionEffect::slideOver,
                                                 TransitionEffect::zoom,         TransitionEffect::softFocus};
[[nodiscard]] QString title(TransitionEffect effect);
[[nodiscard]] bool hasSpeed(TransitionEffect effect);
[[nodiscard]] bool hasDirection(TransitionEffect effect);

enum class TransitionSpeedChoice : std::uint8_t { quick, normal, slow };
inline constexpr std::array allTransitionSpeeds{TransitionSpeedChoice::quick, TransitionSpeedChoice::normal,
                                                TransitionSpeedChoice::slow};
[[nodiscard]] QString title(TransitionSpeedChoice speed);
[[nodiscard]] std::uint64_t durationNs(TransitionSpeedChoice speed);
// A tie goes to the faster speed.
[[nodiscard]] TransitionSpeedChoice nearestSpeed(std::uint64_t ns);

enum class TransitionDirectionChoice : std::uint8_t { right, left, down, up };
inline constexpr std::array allTransitionDirections{
    TransitionDirectionChoice::right, TransitionDirectionChoice::left, TransitionDirectionChoice::down,
    TransitionDirectionChoice::up};
[[nodiscard]] QString title(TransitionDirectionChoice direction);
// One step that way, with y growing downwards.
[[nodiscard]] QPointF unitStep(TransitionDirectionChoice direction);

struct TransitionPick {
  static const TransitionPick builtIn;

  // The nearest pick. A kind that is not on offer reads as a blend.
  [[nodiscard]] static TransitionPick from(const pb::Transition& transition);

  TransitionEffect effect = TransitionEffect::blend;
  TransitionSpeedChoice speed = TransitionSpeedChoice::normal;
  TransitionDirectionChoice direction = TransitionDirectionChoice::right;
  // The edge of a wipe, from a hard line at 0 to 1.
  float softness = 0;

  // Leaves out what the effect ignores.
  [[nodiscard]] pb::Transition transition() const;
  // Whether both would run the same transition.
  [[nodiscard]] bool runsLike(const TransitionPick& other) const;
  // "Cut", "Blend · 0.5s", "Push left · 0.25s".
  [[nodiscard]] QString phrase() const;
  bool operator==(const TransitionPick&) const = default;
};
inline constexpr TransitionPick TransitionPick::builtIn{};

}  // namespace qlm

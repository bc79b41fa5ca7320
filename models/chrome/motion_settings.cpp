/*
 * Settles whether an effect may animate and for how long. resolve() merges the environment's
 * words, the preference's words and the system's reduce-motion flag into one set of settings.
 * verdict() then judges an effect against the mode and the last input device, and curve() turns
 * that verdict into a timing scaled by the speed.
 */
#include "models/chrome/motion_settings.h"

#include <QStringList>
#include <utility>

namespace qlm {
namespace {

struct MotionWords {
  std::optional<MotionMode> mode;
  bool slow = false;
};

MotionWords parse(const QString& text) {
  MotionWords words;
  // Case is ignored and commas count as spaces. Unknown words are passed over, and the last mode
  // word wins: "off, slow latest" gives latest and slow. Without a mode word the mode stays empty,
  // so the next source can decide.
  for (const auto& word : text.toLower().replace(',', ' ').split(' ')) {
    if (word == "slow") words.slow = true;
    if (word == "latest") words.mode = MotionMode::latest;
    if (word == "reduce") words.mode = MotionMode::reduce;
    if (word == "off") words.mode = MotionMode::off;
  }
  return words;
}

}  // namespace

MotionCurve curveOf(MotionToken token) {
  switch (token) {
    case MotionToken::hover: return {0.10, 0.25, 0.1, 0.25, 1};
    case MotionToken::fade: return {0.15, 0.23, 1, 0.32, 1};
    case MotionToken::move: return {0.20, 0.77, 0, 0.175, 1};
    case MotionToken::popIn: return {0.18, 0.23, 1, 0.32, 1};
    case MotionToken::popOut: return {0.12, 0.23, 1, 0.32, 1};
    case MotionToken::toastOut: return {0.20, 0.23, 1, 0.32, 1};
    case MotionToken::tint: return {0.30, 0.25, 0.1, 0.25, 1};
  }
  std::unreachable();
}

MotionSettings MotionSettings::resolve(bool systemReduceMotion, const QString& environment,
                                       const QString& userDefault, MotionTrigger trigger) {
  const auto forced = parse(environment);
  const auto preferred = parse(userDefault);
  const auto system = systemReduceMotion ? MotionMode::reduce : MotionMode::latest;
  // Slowness is not overridden like the mode but joined: an environment of "reduce" with a
  // preference of "slow" gives reduce at five times the duration.
  return {.mode = forced.mode.value_or(preferred.mode.value_or(system)),
          .speed = forced.slow || preferred.slow ? slowFactor : 1,
          .trigger = trigger};
}

// The order matters. Off silences haptics too, while the haptic test comes before the keyboard
// test so that haptics still run after a key press.
MotionVerdict MotionSettings::verdict(MotionEffect effect) const {
  if (mode == MotionMode::off) return MotionVerdict::skip;
  if (effect == MotionEffect::haptic) return MotionVerdict::run;
  if (trigger == MotionTrigger::keyboard) return MotionVerdict::skip;
  // Scale, blur, symbol and numeric become a fade even in the latest mode; reduce adds move to
  // them.
  const bool runs =
      effect == MotionEffect::fade || (effect == MotionEffect::move && mode == MotionMode::latest);
  return runs ? MotionVerdict::run : MotionVerdict::fade;
}

std::optional<MotionCurve> MotionSettings::curve(MotionToken token, MotionEffect effect) const {
  const auto judged = verdict(effect);
  if (judged == MotionVerdict::skip) return std::nullopt;
  // Only the move token changes its timing when its effect is reduced to a fade: 0.15 s instead of
  // 0.20 s, or 0.75 s when slow. Other tokens keep their own curve.
  auto timing =
      curveOf(judged == MotionVerdict::fade && token == MotionToken::move ? MotionToken::fade : token);
  timing.duration *= speed;
  return timing;
}

}  // namespace qlm

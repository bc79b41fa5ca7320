// The policy that every animation asks whether it may run, and with which timing. Plain values.
#pragma once

#include <QString>
#include <optional>

namespace qlm {

enum class MotionMode { latest, reduce, off };
// The device of the operator's last input.
enum class MotionTrigger { pointer, keyboard };
enum class MotionEffect { move, scale, blur, fade, symbol, numeric, haptic };
enum class MotionVerdict { run, fade, skip };
enum class MotionToken { hover, fade, move, popIn, popOut, toastOut, tint };

// A duration in seconds and the inner control points of a cubic Bézier from (0, 0) to (1, 1).
struct MotionCurve {
  double duration, x1, y1, x2, y2;

  bool operator==(const MotionCurve&) const = default;
};

[[nodiscard]] MotionCurve curveOf(MotionToken token);

struct MotionSettings {
  static constexpr double slowFactor = 5;
  static constexpr auto defaultsKey = "QlmMotion";
  static constexpr auto environmentKey = "QLM_MOTION";

  MotionMode mode = MotionMode::latest;
  double speed = 1;  // The factor on every duration.
  MotionTrigger trigger = MotionTrigger::pointer;

  // Both texts are lists of the words "latest", "reduce", "off" and "slow"; the environment's
  // mode wins over the preference's, and that over the system's.
  [[nodiscard]] static MotionSettings resolve(bool systemReduceMotion, const QString& environment,
                                              const QString& userDefault, MotionTrigger trigger);

  [[nodiscard]] MotionVerdict verdict(MotionEffect effect) const;
  // Nothing when the change is to land at once.
  [[nodiscard]] std::optional<MotionCurve> curve(MotionToken token, MotionEffect effect) const;

  bool operator==(const MotionSettings&) const = default;
};

}  // namespace qlm

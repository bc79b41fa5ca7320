// The only ways in which the application animates. Each obeys the operator's motion settings, so a
// change may equally land at once. Main thread only.
#pragma once

#include <QObject>
#include <QPoint>
#include <functional>
#include <memory>
#include <optional>

#include "app/kit/view/value.h"
#include "models/chrome/motion_settings.h"

class QVariantAnimation;
class QWidget;

namespace qlm {
class Preferences;
}

namespace qlm::ui {

// Knows whether the operator last used the keyboard or the pointer.
class MotionInput final : public QObject {
 public:
  explicit MotionInput(std::function<QPointF()> location);
  static MotionInput& shared();

  void startMonitoring();
  void record(QEvent::Type type);
  MotionTrigger trigger();

 private:
  bool eventFilter(QObject* receiver, QEvent* event) override;

  std::function<QPointF()> location_;
  std::optional<QPointF> keyLocation_;  // Where the pointer was at the last key, while that stands.
};

// The settings for an animation that starts now.
[[nodiscard]] MotionSettings currentMotion();
void setMotionPreferences(const Preferences* preferences);
// Fixes the settings for the whole process, as a test does to keep still.
void overrideMotion(std::optional<MotionSettings> settings);

// A swing of opacity that goes on for ever.
struct MotionLoop {
  int periodMs;
  double low;
  double high;
};
inline constexpr MotionLoop motionLaunchBreath{2400, 0.08, 0.17};

// How a view comes and goes: from below, from above, or in place.
enum class MotionTransition { rise, drop, fade };

// A number that glides to its target. Reading it subscribes like reading a `Published`.
class Animated {
 public:
  explicit Animated(double initial = 0, std::function<void(double)> changed = {});
  ~Animated();

  [[nodiscard]] double operator()() const { return value_.get(); }
  [[nodiscard]] double target() const { return target_; }
  [[nodiscard]] bool isRunning() const;

  // A `move` that the settings reduce to a fade jumps. `done` runs when the target is reached,
  // unless another target has been given before that.
  void to(double target, MotionToken token = MotionToken::fade, MotionEffect effect = MotionEffect::fade,
          std::function<void()> done = {});
  void jump(double value);
  // Swings until another target is given; rests at the low value when motion is off.
  void breathe(const MotionLoop& loop);

 private:
  QVariantAnimation& prepare(const MotionCurve& curve, double from, double to);
  void show(double value);

  Published<double> value_;
  double target_;
  std::function<void(double)> changed_;
  std::function<void()> done_;
  std::unique_ptr<QVariantAnimation> animation_;
};

// Follows `target` smoothly: `.opacity(animated([&] { return model.isDim() ? 0.4 : 1.0; }))`.
[[nodiscard]] Value<double> animated(Value<double> target, MotionToken token = MotionToken::fade,
                                     MotionEffect effect = MotionEffect::fade);

// The distance below its place from which a transition starts under the present settings.
[[nodiscard]] int travelOf(MotionTransition transition);

// Leaves a picture of the widget that fades away. Call it just before removing the widget, or just
// before changing it, which makes a cross-fade.
void fadeOutSnapshot(QWidget* widget, MotionToken token = MotionToken::fade,
                     MotionTransition transition = MotionTransition::fade);

// Fades a top-level window. Answers the curve used, or nothing when the opacity changed at once.
std::optional<MotionCurve> fadeWindow(QWidget* window, std::optional<double> from, double to,
                                      MotionToken token);

}  // namespace qlm::ui

/*
 * Glides numbers to their targets under the present motion settings, and builds widget snapshots
 * and window fades on them. A request goes through `to`, which asks `currentMotion` for a curve,
 * then either jumps or sets up the one animation that an `Animated` reuses. Each step returns
 * through `show`, which stores the value and tells the owner. Settings are read when an animation
 * starts, so a later change leaves a running one as it is.
 */
#include "app/kit/motion/motion.h"

#include <QApplication>
#include <QPainter>
#include <QVariantAnimation>
#include <QWidget>

#include "app/kit/view/drag.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/preferences.h"

namespace qlm::ui {
namespace {

// Borrowed: it must outlive its use here or be set back to null, which counts as no preference.
const Preferences* motionPreferences = nullptr;
std::optional<MotionSettings> motionOverride;

QEasingCurve easingOf(const MotionCurve& curve) {
  QEasingCurve easing(QEasingCurve::BezierSpline);
  easing.addCubicBezierSegment({curve.x1, curve.y1}, {curve.x2, curve.y2}, {1, 1});
  return easing;
}

// A child of the window, not of the source, so it outlives the source's removal. The window owns
// it until its fade ends.
class Snapshot final : public QWidget {
 public:
  Snapshot(QWidget* source, int travel)
      : QWidget(source->window()),
        picture_(pictureOf(source)),
        origin_(source->mapTo(source->window(), QPoint())),
        travel_(travel) {
    // Clicks must reach the widgets beneath the fading picture.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry({origin_, source->size()});
    show();
  }

  void fade(MotionToken token) {
    // Deletion is deferred because this callback runs inside the animation that the widget itself
    // owns.
    opacity_.to(0, token, MotionEffect::fade, [this] { deleteLater(); });
  }

 private:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setOpacity(opacity_());
    painter.drawPixmap(0, 0, picture_);
  }

  QPixmap picture_;
  QPoint origin_;
  int travel_;
  // The offset grows as the opacity falls: with a travel of 4, an opacity of 0.25 puts the picture
  // 3 pixels below its origin.
  Animated opacity_{1, [this](double opacity) {
                      move(origin_ + QPoint(0, qRound(travel_ * (1 - opacity))));
                      update();
                    }};
};

// One per window and owned by it, so that successive fades share one opacity and cannot pull
// against each other.
class WindowFade final : public QObject {
 public:
  explicit WindowFade(QWidget* window)
      : QObject(window),
        opacity(window->windowOpacity(), [window](double value) { window->setWindowOpacity(value); }) {}

  static WindowFade& of(QWidget* window) {
    for (auto* child : window->children()) {
      if (auto* fade = dynamic_cast<WindowFade*>(child)) return *fade;
    }
    return *new WindowFade(window);
  }

  Animated opacity;
};

}  // namespace

MotionInput::MotionInput(std::function<QPointF()> location) : location_(std::move(location)) {}

MotionInput& MotionInput::shared() {
  static MotionInput input([] { return QCursor::pos(); });
  return input;
}

void MotionInput::startMonitoring() { qApp->installEventFilter(this); }

void MotionInput::record(QEvent::Type type) {
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::Wheel) {
    keyLocation_.reset();
  } else if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) {
    // The override event comes first, and also for keys that the key router swallows.
    keyLocation_ = location_();
  }
}

MotionTrigger MotionInput::trigger() {
  constexpr qreal stillDistance = 2;
  // Catches pointer movement that no recorded event told of. After a key at (100, 100), a pointer
  // at (101, 101) still counts as keyboard, but one at (103, 100) does not, and the key is
  // forgotten.
  if (keyLocation_ && QLineF(*keyLocation_, location_()).length() > stillDistance) keyLocation_.reset();
  return keyLocation_ ? MotionTrigger::keyboard : MotionTrigger::pointer;
}

bool MotionInput::eventFilter(QObject*, QEvent* event) {
  const bool isKey = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
  const int key = isKey ? static_cast<QKeyEvent*>(event)->key() : 0;
  // A modifier alone is no keyboard use, since it may belong to a Ctrl-click. Other events have
  // key 0, which lies outside this range, and so are recorded.
  const bool isModifier = key >= Qt::Key_Shift && key <= Qt::Key_ScrollLock;
  if (!isModifier) record(event->type());
  return false;
}

MotionSettings currentMotion() {
  if (motionOverride) return *motionOverride;
  // Read once per process, unlike the preference and the trigger, which are asked for on each
  // call.
  static const auto environment = qEnvironmentVariable(MotionSettings::environmentKey);
  const auto preferred =
      motionPreferences ? motionPreferences->string(MotionSettings::defaultsKey) : std::nullopt;
  return MotionSettings::resolve(systemReducesMotion(), environment, preferred.value_or(QString()),
                                 MotionInput::shared().trigger());
}

void setMotionPreferences(const Preferences* preferences) { motionPreferences = preferences; }

void overrideMotion(std::optional<MotionSettings> settings) { motionOverride = settings; }

Animated::Animated(double initial, std::function<void(double)> changed)
    : value_(initial), target_(initial), changed_(std::move(changed)) {}

Animated::~Animated() = default;

bool Animated::isRunning() const { return animation_ && animation_->state() == QAbstractAnimation::Running; }

void Animated::to(double target, MotionToken token, MotionEffect effect, std::function<void()> done) {
  // Keeps a binding that starts an animation from subscribing to what is read here.
  const Untracked untracked;
  // A repeated target lets the glide go on instead of restarting it, and a new `done` replaces the
  // old. The loop count excludes `breathe`, whose target is its low value but which never arrives.
  if (isRunning() && target == target_ && animation_->loopCount() == 1) {
    if (done) done_ = std::move(done);
    return;
  }
  const auto settings = currentMotion();
  const auto curve = settings.curve(token, effect);
  const bool isReducedMove = effect == MotionEffect::move && settings.verdict(effect) != MotionVerdict::run;
  if (!curve || isReducedMove || target == value_()) {
    jump(target);
    // Runs before `to` returns, so callers must be ready for `done` at once.
    if (done) done();
    return;
  }
  auto& animation = prepare(*curve, value_(), target);
  // Must follow `prepare`, which clears the callback.
  done_ = std::move(done);
  animation.start();
}

void Animated::jump(double value) {
  if (animation_) animation_->stop();
  done_ = nullptr;
  target_ = value;
  show(value);
}

void Animated::breathe(const MotionLoop& loop) {
  jump(loop.low);
  const auto settings = currentMotion();
  if (!settings.curve(MotionToken::fade, MotionEffect::fade)) return;
  // `speed` multiplies the duration: a period of 2400 ms at 0.5 takes 1200 ms, with the high value
  // at 600 ms.
  auto& animation = prepare({.duration = loop.periodMs / 1000.0 * settings.speed}, loop.low, loop.low);
  animation.setEasingCurve(QEasingCurve::InOutSine);
  animation.setKeyValueAt(0.5, loop.high);
  animation.setLoopCount(-1);
  animation.start();
}

QVariantAnimation& Animated::prepare(const MotionCurve& curve, double from, double to) {
  if (!animation_) {
    animation_ = std::make_unique<QVariantAnimation>();
    QObject::connect(animation_.get(), &QVariantAnimation::valueChanged, [this](const QVariant& value) {
      // Setting up a stopped animation may also emit values, and those must not show.
      if (isRunning()) show(value.toDouble());
    });
    QObject::connect(animation_.get(), &QVariantAnimation::finished, [this] {
      show(target_);
      // Emptied before the call, because the callback may start another animation with a `done` of
      // its own.
      if (const auto done = std::exchange(done_, nullptr)) done();
    });
  }
  // Cleared before the stop, so that the replaced animation's callback cannot run even if stopping
  // emits `finished`.
  done_ = nullptr;
  animation_->stop();
  target_ = to;
  animation_->setLoopCount(1);
  animation_->setDuration(qRound(curve.duration * 1000));
  animation_->setEasingCurve(easingOf(curve));
  animation_->setKeyValues({{0, from}, {1, to}});
  return *animation_;
}

void Animated::show(double value) {
  if (value_.set(value) && changed_) changed_(value);
}

Value<double> animated(Value<double> target, MotionToken token, MotionEffect effect) {
  struct Follower : QObject {
    Animated value;
    bool hasStarted = false;
  };
  // The returned function and its copies share this follower and keep it alive; the binding holds
  // only a plain pointer to it.
  const auto follower = std::make_shared<Follower>();
  bind(follower.get(), std::move(target), [=, self = follower.get()](double value) {
    if (std::exchange(self->hasStarted, true)) {
      self->value.to(value, token, effect);
    } else {
      // The first value lands at once, or the number would glide up from the initial 0.
      self->value.jump(value);
    }
  });
  return [follower] { return follower->value(); };
}

int travelOf(MotionTransition transition) {
  constexpr int travel = 4;
  if (transition == MotionTransition::fade ||
      currentMotion().verdict(MotionEffect::move) != MotionVerdict::run)
    return 0;
  // Positive is downwards: `rise` gives 4 and `drop` gives -4.
  return transition == MotionTransition::rise ? travel : -travel;
}

void fadeOutSnapshot(QWidget* widget, MotionToken token, MotionTransition transition) {
  if (!widget->isVisible() || widget->isWindow() || widget->size().isEmpty()) return;
  // Without a curve the picture would vanish at once, so none is taken.
  if (!currentMotion().curve(token, MotionEffect::fade)) return;
  (new Snapshot(widget, travelOf(transition)))->fade(token);
}

std::optional<MotionCurve> fadeWindow(QWidget* window, std::optional<double> from, double to,
                                      MotionToken token) {
  auto& opacity = WindowFade::of(window).opacity;
  // Without `from`, the fade goes on from the present opacity, even midway through another fade.
  if (from) opacity.jump(*from);
  opacity.to(to, token);
  return currentMotion().curve(token, MotionEffect::fade);
}

}  // namespace qlm::ui

/*
 * Builds a toggle, a checkbox, a radio button and a slider from bound values and callbacks. The
 * first three are pressables: the two flags read their value afresh at a press and report its
 * opposite, the radio button runs its action, and a shared wrapper adds the role and state. The
 * slider is an element of its own. Its drags, arrow keys and proposed numbers all go through one
 * function that snaps, clamps and reports, while the number it paints comes back through the
 * binding.
 */
#include "app/kit/controls/switches.h"

#include "app/kit/controls/graphics.h"

namespace qlm::ui {
namespace {

// The shadow is drawn first, half a unit wider on each side and 1.2 lower, so the knob covers all
// but a thin rim of it.
void drawKnob(QPainter& painter, const QRectF& knob) {
  drawSurface(painter, knob.adjusted(-0.5, 0, 0.5, 1.2), {.fill = black(0.3), .radius = capsule});
  drawSurface(painter, knob, {.fill = rgb(0xF2F2F2), .radius = capsule});
}

Button asCheckable(Button control, QAccessible::Role role, const Value<bool>& isOn) {
  return control.role(role).selected(isOn).value([isOn] { return isOn() ? "on" : "off"; });
}

// The mark's visibility and the well's selected colours follow the same value, so they change
// together. The press is left entirely to the action.
Button markedChoice(Value<QString> title, const Value<bool>& isOn, View mark, qreal radius, Action action) {
  const auto well = overlay(mark.visible(isOn))
                        .size(15)
                        .radius(radius)
                        .selected(isOn)
                        .fill(tokens::surfaceInput)
                        .border(tokens::borderHighlight)
                        .selectedFill(tokens::accentBlue)
                        .selectedBorder(tokens::accentBlue);
  return pressable(row({.spacing = 7}, well, text(std::move(title)).font(tokens::textRowTitle)),
                   std::move(action));
}

class Slider final : public Element {
 public:
  Slider(Value<double> value, std::function<void(double)> change, SliderOptions options)
      : change_(std::move(change)), options_(std::move(options)) {
    role = QAccessible::Slider;
    disabledOpacity = 0.4;
    setFocusPolicy(Qt::TabFocus);
    // This binding is the one place that writes value_, so the knob stays where it is until the
    // model takes a proposed number.
    ui::bind(this, std::move(value), [this](double current) {
      value_ = current;
      accessibleValue = QString::number(current);
      update();
    });
    handleDrags(this, 0, [this](const DragGesture& drag) { follow(drag); });
    handleKeys(this, [this](const QKeyEvent& key) { return nudge(key); });
  }

  QSize sizeHint() const override { return {100, options_.knob + 4}; }

  std::optional<double> number() const override { return value_; }
  bool proposeNumber(double value) override {
    // NaN would pass through std::clamp and compare unequal to value_, and so reach the callback.
    if (!std::isfinite(value)) return false;
    propose(value);
    return true;
  }
  QSize minimumSizeHint() const override { return {2 * options_.knob, options_.knob + 4}; }

 private:
  [[nodiscard]] double range() const { return options_.maximum - options_.minimum; }
  [[nodiscard]] qreal inset() const { return options_.knob / 2.0 + 1; }
  // At least 1, because follow() divides by it however narrow the slider is. With a knob of 14 and
  // a width of 100, the inset is 8 and the travel 84.
  [[nodiscard]] qreal travel() const { return std::max(1.0, width() - 2 * inset()); }

  // Steps count from the minimum. The clamp follows the rounding because the last step can
  // overshoot: from 0 to 1 in steps of 0.6, 1 rounds to 1.2 and comes back to 1. A number equal to
  // the current one is not reported. The minimum must not exceed the maximum, as std::clamp
  // requires.
  void propose(double value) const {
    if (options_.step > 0)
      value = options_.minimum + std::round((value - options_.minimum) / options_.step) * options_.step;
    value = std::clamp(value, options_.minimum, options_.maximum);
    if (value != value_) change_(value);
  }

  // The editing callback hears true before the first number of a drag and false at its end, which
  // proposes nothing itself. At a width of 100 with a knob of 14, a pointer at x = 50 gives (50 -
  // 8) / 84, half of the range.
  void follow(const DragGesture& drag) const {
    if (drag.phase == DragGesture::Phase::began && options_.onEditing) options_.onEditing(true);
    if (drag.phase != DragGesture::Phase::ended) {
      propose(options_.minimum + range() * (drag.position.x() - inset()) / travel());
    } else if (options_.onEditing) {
      options_.onEditing(false);
    }
  }

  // Returns true for an arrow key even at the end of the range, where propose() finds nothing to
  // report.
  bool nudge(const QKeyEvent& key) const {
    const int direction = int(isKey(key, Qt::Key_Right)) - int(isKey(key, Qt::Key_Left));
    if (direction != 0) propose(value_ + direction * (options_.step > 0 ? options_.step : range() / 20));
    return direction != 0;
  }

  void paintContent(QPainter& painter) override {
    // The model's number may lie outside the range, so the knob is held to the track; an empty
    // range puts it at the start.
    const double fraction = range() > 0 ? std::clamp((value_ - options_.minimum) / range(), 0.0, 1.0) : 0;
    const QPointF centre(inset() + travel() * fraction, height() / 2.0);
    QRectF track(1, centre.y() - 2, width() - 2, 4);
    drawSurface(painter, track, {.fill = tokens::surfaceTransportTrack, .radius = capsule});
    track.setRight(centre.x());
    drawSurface(painter, track, {.fill = ink(), .radius = capsule});
    QRectF knob(0, 0, options_.knob, options_.knob);
    knob.moveCenter(centre);
    drawKnob(painter, knob);
  }

  std::function<void(double)> change_;
  SliderOptions options_;
  double value_ = 0;
};

}  // namespace

Button toggle(Value<bool> isOn, std::function<void(bool)> change) {
  const auto position =
      animated([isOn] { return isOn() ? 1.0 : 0.0; }, MotionToken::fade, MotionEffect::move);
  auto control = pressable(nullptr, [isOn, change = std::move(change)] { change(!isOn()); });
  // Knob and track colour share one animated position. At 32 by 18 the knob is 14 wide, and its
  // left edge moves from 2 to 16.
  control->add(canvas([position, self = control.get()](QPainter& painter, const QRect& rect) {
                 const qreal side = rect.height() - 4;
                 drawSurface(
                     painter, rect,
                     {.fill = blend(tokens::pageKeyCurrent, self->ink(), position()), .radius = capsule});
                 drawKnob(painter, {2 + (rect.width() - 4 - side) * position(), 2, side, side});
               }).decorative());
  return asCheckable(control, QAccessible::CheckBox, isOn)
      .assistiveKind(AssistiveKind::switchControl)
      .size(32, 18)
      .radius(capsule)
      .ink(tokens::accentBlue);
}

Button checkbox(Value<QString> title, Value<bool> isOn, std::function<void(bool)> change) {
  const auto flip = [isOn, change = std::move(change)] { change(!isOn()); };
  return asCheckable(
      markedChoice(std::move(title), isOn, icon("check", 9).ink(white()), tokens::radiusBadge, flip),
      QAccessible::CheckBox, isOn);
}

Button radioButton(Value<QString> title, Value<bool> isChosen, Action choose) {
  return asCheckable(markedChoice(std::move(title), isChosen, dot(white(), 5), capsule, std::move(choose)),
                     QAccessible::RadioButton, isChosen);
}

View slider(Value<double> value, std::function<void(double)> change, SliderOptions options) {
  return make<Slider>(std::move(value), std::move(change), std::move(options))
      .expandX()
      .ink(tokens::accentBlue);
}

}  // namespace qlm::ui

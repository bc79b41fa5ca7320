/*
 * Turns card and button kinds into colours and shapes, and draws the listening dot. A card looks
 * its colours up through closures over its kind, so one card can change kind in place, whereas a
 * button's look is worked out once, when the button is made. The dot is an element of its own: an
 * effect hands it colour and breathing together, and while it breathes an animation that it owns
 * changes its opacity and repaints it.
 */
#include "app/listen/listen_dock_style.h"

#include <QVariantAnimation>

#include "app/kit/kit.h"

namespace qlm {

using namespace ui;

namespace {

constexpr qreal cardRadius = 10;
constexpr qreal buttonRadius = 6;
constexpr int buttonHeight = 30;
constexpr int buttonInset = 12;
// A press shows the button at this opacity, here folded into its colours.
constexpr double pressedOpacity = 0.85;

struct CardLook {
  QColor fill;
  QColor edge;
};

// An invalid QColor stands for no fill, which leaves the off card clear. Each kind returns from
// the switch, so a new kind needs its own case here or it runs into the unreachable end, which is
// undefined behaviour.
CardLook cardLook(DockCardKind kind) {
  switch (kind) {
    case DockCardKind::listening:
    case DockCardKind::paused: return {ListenStyle::card, ListenStyle::edge};
    case DockCardKind::off: return {QColor(), ListenStyle::edge};
    case DockCardKind::lost: return {withAlpha(ListenStyle::lost, 0.12), withAlpha(ListenStyle::lost, 0.6)};
  }
  std::unreachable();
}

// Scales the colour's own alpha instead of replacing it: a fill at 0.14 becomes 0.14 × 0.85 =
// 0.119. An invalid colour passes through unchanged, so a part that is not painted at rest is not
// painted when pressed either.
QColor pressedOf(const QColor& colour) {
  return colour.isValid() ? withAlpha(colour, colour.alphaF() * pressedOpacity) : colour;
}

// Breathes by itself, so that the rows around it need not repaint for it.
class ListeningDotElement final : public Element {
 public:
  // Clicks on the dot go to the widget beneath it, so a dot inside a button does not block the
  // button.
  ListeningDotElement() { setAttribute(Qt::WA_TransparentForMouseEvents); }

  void show(QColor colour, bool breathes) {
    colour_ = colour;
    const bool breathing = breathes && currentMotion().mode == MotionMode::latest;
    // The animation is touched only when breathing starts or stops. A mere change of colour
    // therefore repaints the dot without throwing the breath back to its low point.
    if (breathing != isBreathing()) breathing ? startBreath() : stopBreath();
    update();
  }

  [[nodiscard]] bool isBreathing() const { return breath_ != nullptr; }

 protected:
  void paintContent(QPainter& painter) override {
    // The largest circle that fits, centred: in a 10 by 8 element the side is 8 and the circle
    // starts at x = 1, y = 0.
    const qreal side = std::min(width(), height());
    const QRectF circle((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Multiplied into the painter's opacity, so that a fade already set on the painter still
    // counts.
    painter.setOpacity(painter.opacity() * opacity_);
    painter.setBrush(colour_);
    painter.drawEllipse(circle);
  }

 private:
  static constexpr MotionLoop loop{2400, 0.45, 1.0};

  void startBreath() {
    breath_ = std::make_unique<QVariantAnimation>();
    breath_->setDuration(int(loop.periodMs * currentMotion().speed));
    breath_->setStartValue(loop.low);
    // Low at both ends with the peak halfway, so the endless loop joins without a jump: at speed 1
    // it is 0.45 at 0 ms, 1 at 1200 ms and 0.45 again at 2400 ms.
    breath_->setKeyValueAt(0.5, loop.high);
    breath_->setEndValue(loop.low);
    breath_->setEasingCurve(QEasingCurve::InOutSine);
    breath_->setLoopCount(-1);
    QObject::connect(breath_.get(), &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
      opacity_ = value.toDouble();
      update();
    });
    opacity_ = loop.low;
    breath_->start();
  }

  // Having no animation is what marks the dot as still. The opacity must go back to 1 here, since
  // painting goes on using the last value; `show` repaints afterwards.
  void stopBreath() {
    breath_.reset();
    opacity_ = 1;
  }

  QColor colour_;
  qreal opacity_ = 1;
  std::unique_ptr<QVariantAnimation> breath_;
};

}  // namespace

ViewOf<Stack> dockCard(Value<DockCardKind> kind, QWidget* content) {
  return column({.align = Align::fill}, content)
      .expandX()
      .radius(cardRadius)
      .fill([kind] { return cardLook(kind()).fill; })
      .border([kind] { return cardLook(kind()).edge; })
      .dashed([kind] { return kind() == DockCardKind::off; });
}

ButtonLook dockButtonLook(DockButtonKind kind, bool square) {
  ButtonLook look{.font = {11, Weight::semibold},
                  .height = buttonHeight,
                  .padding = {square ? 0 : buttonInset, 0},
                  .radius = buttonRadius};
  switch (kind) {
    case DockButtonKind::primary: look.normal = {ListenStyle::show, QColor(), ListenStyle::onShow}; break;
    case DockButtonKind::outlined: look.normal = {QColor(), ListenStyle::edge, ListenStyle::primary}; break;
    case DockButtonKind::quiet: look.normal = {QColor(), QColor(), ListenStyle::secondary}; break;
    case DockButtonKind::choice:
      look.normal = {withAlpha(ListenStyle::attention, 0.14), withAlpha(ListenStyle::attention, 0.5),
                     ListenStyle::primary};
      break;
    case DockButtonKind::chosen:
      look.normal = {withAlpha(ListenStyle::attention, 0.32), withAlpha(ListenStyle::attention, 0.5),
                     ListenStyle::primary};
      break;
  }
  // Derived from the normal colours, so it has to follow the switch that sets them.
  look.pressed = {pressedOf(look.normal.fill), pressedOf(look.normal.border), pressedOf(look.normal.ink)};
  return look;
}

Button dockButton(Value<QString> title, DockButtonKind kind, Action action) {
  return button(std::move(title), std::move(action)).look(dockButtonLook(kind)).rigid();
}

QString microphoneButtonLabel(const QString& name) { return "Microphone, " + name + ". Change microphone"; }

Button dockMicrophoneButton(Value<QString> name, Action action) {
  const auto face = row({.spacing = 6}, text(name).font(11).expandX(),
                        icon("menu-down", 11).opacity(0.7));
  return pressable(face, std::move(action))
      .look(ButtonLook{.height = buttonHeight,
                       .padding = {8, 0},
                       .radius = buttonRadius,
                       .normal = {.ink = ListenStyle::tertiary},
                       .hovered = {.fill = ListenStyle::row, .ink = ListenStyle::secondary}})
      .expandX()
      .help("Change microphone")
      .label([name] { return microphoneButtonLabel(name()); })
      .id("heard-microphone");
}

View listeningDot(Value<QColor> colour, Value<bool> breathes) {
  auto dot = make<ListeningDotElement>();
  // The effect is attached to the dot itself, so the plain pointer it captures refers to its own
  // element.
  ListeningDotElement* element = dot.get();
  return dot.decorative().effect([element, colour, breathes] { element->show(colour(), breathes()); });
}

}  // namespace qlm

/*
 * Lets a colour be picked by saturation and brightness, by hue or as hex text, and paints the
 * related swatches and wheels. One shared state holds the colour as HSV: the canvases paint from
 * it, and drags and submitted text write to it. From there the colour goes out as hex, either live
 * during a drag or on a commit, depending on which callback the state was given. The conversions
 * to and from RGB stand at the end and carry no alpha.
 */
#include "app/kit/inspector/colour_picker.h"

#include "app/kit/kit.h"
#include "models/show/colour_text.h"

namespace qlm::ui {
namespace {

constexpr int markerSide = 12;

// Seven stops, 60 degrees apart. Between two of them each RGB channel runs in a straight line, so
// the gradient's own blending gives the right hues. The last stop, 360, equals the first, which
// closes the wheel without a seam.
QGradientStops hueStops(double saturation, double value) {
  constexpr int sectors = 6;
  QGradientStops stops;
  for (int stop = 0; stop <= sectors; ++stop) {
    stops.emplace_back(qreal(stop) / sectors,
                       toQColor(ShowHSV{stop * 360.0 / sectors, saturation, value}.rgba()));
  }
  return stops;
}

void drawMarker(QPainter& painter, QPointF centre) {
  QRectF marker(0, 0, markerSide, markerSide);
  marker.moveCenter(centre);
  drawSurface(painter, marker, {.border = white(), .radius = capsule, .borderWidth = 2});
}

// The first layer runs from white to the pure hue, and the second darkens it. Saturation grows to
// the right and value upwards: at 220 by 120, a saturation of 0.25 and a value of 0.75 put the
// marker at (55, 30). Positions count from 0, so the rectangle must start at the origin.
void drawSquare(QPainter& painter, const QRectF& rect, const ShowHSV& hsv) {
  QLinearGradient whiteness(rect.topLeft(), rect.topRight());
  whiteness.setStops({{0, white()}, {1, toQColor(ShowHSV{hsv.hue, 1, 1}.rgba())}});
  painter.fillPath(roundedPath(rect, tokens::radiusControl), whiteness);
  drawSurface(painter, rect, {.radius = tokens::radiusControl, .gradient = Gradient{transparent, black()}});
  drawMarker(painter, {rect.width() * hsv.saturation, rect.height() * (1 - hsv.value)});
}

void drawHueStrip(QPainter& painter, const QRectF& rect, double hue) {
  QLinearGradient hues(rect.topLeft(), rect.topRight());
  hues.setStops(hueStops(1, 1));
  painter.fillPath(roundedPath(rect.adjusted(0, 1, 0, -1), capsule), hues);
  // The marker is held inside the strip: at a width of 220 its centre stays between 6 and 214. The
  // strip must be at least as wide as the marker for the clamp to hold.
  drawMarker(painter,
             {std::clamp(rect.width() * hue / 360, markerSide / 2.0, rect.width() - markerSide / 2.0),
              rect.center().y()});
}

View hueWheel(int size, qreal radius) {
  return canvas([radius](QPainter& painter, const QRect& rect) {
           QConicalGradient hues(QRectF(rect).center(), 0);
           hues.setStops(hueStops(0.7, 0.95));
           painter.fillPath(roundedPath(rect, radius), hues);
         })
      .size(size)
      .radius(radius);
}

// What a picker holds while it is on screen.
struct Picking {
  // Kept as HSV, since grey has no hue and black no saturation either: a drag through black and
  // back would lose both if the colour were kept as RGB.
  Published<ShowHSV> hsv;
  Published<QString> hexText;
  std::function<void(const QString&)> apply;
  std::function<void(const QString&, const QUuid&)> live;
  // Names one run of changes: the colours of a drag share it, and a commit gets a new one.
  QUuid gesture;
  // The hex last given to the live callback, or the opening colour before that.
  QString handed;

  [[nodiscard]] QString hex() const { return hexOf(hsv->rgba()); }

  void setColour(const ShowHSV& colour) {
    hsv = colour;
    // Leaves off the last two characters, so that the field holds the form its placeholder shows.
    hexText = hex().chopped(2);
  }

  // Stores the new hex and compares the one it replaces, so drag positions that come to the same
  // hex are reported once.
  void handOver() {
    if (live && std::exchange(handed, hex()) != hex()) live(hex(), gesture);
  }

  void drag(const DragGesture& drag, const ShowHSV& colour) {
    if (drag.phase == DragGesture::Phase::ended) return;
    if (drag.phase == DragGesture::Phase::began) gesture = QUuid::createUuid();
    setColour(colour);
    handOver();
  }

  // Text that cannot be read leaves the colour as it was, and that colour is handed on. The live
  // callback hears only of a change, whereas apply is called each time.
  void commit() {
    if (const auto typed = rgbaFromHex(hexText())) hsv = ShowHSV::of(*typed);
    gesture = QUuid::createUuid();
    handOver();
    if (apply) apply(hex());
  }
};

// Recording the opening colour as handed over keeps the live callback from being told of a colour
// it did not change. The Apply button appears only if there is an apply callback, and the view
// keeps the state alive.
View picker(const std::optional<pb::Rgba>& start, const std::shared_ptr<Picking>& state) {
  state->setColour(start ? ShowHSV::of(*start) : ShowHSV{});
  state->handed = state->hex();
  return column(
             {.spacing = 8, .align = Align::fill},
             canvas(
                 [state](QPainter& painter, const QRect& rect) { drawSquare(painter, rect, state->hsv()); })
                 .height(120)
                 .id("show-colour-picker-square")
                 .label("Saturation and brightness")
                 .onDrag([state](const DragGesture& drag) {
                   state->drag(drag, {state->hsv->hue, drag.fraction().x(), 1 - drag.fraction().y()});
                 }),
             canvas([state](QPainter& painter, const QRect& rect) {
               drawHueStrip(painter, rect, state->hsv->hue);
             })
                 .height(markerSide)
                 .id("show-colour-picker-hue")
                 .label("Hue")
                 .onDrag([state](const DragGesture& drag) {
                   state->drag(drag, {drag.fraction().x() * 360, state->hsv->saturation, state->hsv->value});
                 }),
             row({.spacing = 6}, swatch([state] { return toQColor(state->hsv->rgba()); }, 28),
                 boundField(state->hexText)
                     .id("show-colour-picker-hex")
                     .placeholder("#RRGGBB")
                     .font({.size = 12, .design = Design::mono})
                     .height(28)
                     .onSubmit([state](const QString&) { state->commit(); }),
                 state->apply ? View(button("Apply", [state] { state->commit(); })
                                         .look(looks::primary)
                                         .height(28)
                                         .padding({14, 0})
                                         .id("show-colour-picker-apply"))
                              : nullptr))
      .width(220)
      .id("show-colour-picker")
      .keep(state);
}

}  // namespace

// The largest channel picks the sector, and the other two give the place within it. For (1, 0.5,
// 0) that is 0.5, or 30 degrees; (1, 0, 0.5) gives -30, which the added 360 turns into 330. Grey
// gets hue 0, and black also saturation 0, so nothing is divided by zero.
ShowHSV ShowHSV::of(const pb::Rgba& colour) {
  const double red = colour.r(), green = colour.g(), blue = colour.b();
  const double most = std::max({red, green, blue});
  const double chroma = most - std::min({red, green, blue});
  double sector = 0;
  if (chroma > 0) {
    sector = red == most     ? (green - blue) / chroma
             : green == most ? (blue - red) / chroma + 2
                             : (red - green) / chroma + 4;
  }
  return {std::fmod(sector * 60 + 360, 360), most > 0 ? chroma / most : 0, most};
}

// Each channel is the value less a share of it that rises and falls with the hue, shifted by its
// phase. For hue 30 at full saturation and value, the sectors are 5.5, 3.5 and 1.5 and the shares
// 0, 0.5 and 1, which gives (1, 0.5, 0). The remainder by 6 makes hue 360 the same as 0.
pb::Rgba ShowHSV::rgba() const {
  const auto channel = [this](int phase) {
    const double sector = std::fmod(phase + hue / 60, 6);
    return float(value - saturation * value * std::clamp(std::min(sector, 4 - sector), 0.0, 1.0));
  };
  return makeRgba(channel(5), channel(3), channel(1));
}

View colourPicker(const std::optional<pb::Rgba>& start, std::function<void(const QString&)> apply) {
  const auto state = std::make_shared<Picking>();
  state->apply = std::move(apply);
  return picker(start, state);
}

// With no apply callback in the state, submitting the hex field reports through the live one
// alone.
View liveColourPicker(const std::optional<pb::Rgba>& start,
                      std::function<void(const QString&, const QUuid&)> live) {
  const auto state = std::make_shared<Picking>();
  state->live = std::move(live);
  return picker(start, state);
}

View swatch(Value<QColor> colour, int size) {
  return box().size(size).radius(tokens::radiusTag).fill(std::move(colour)).border(tokens::borderMedium);
}

// Colour and width of the border both follow the flag, so the ring is thicker as well as blue.
View customSwatch(int size, Value<bool> ringed) {
  return hueWheel(size, tokens::radiusTag)
      .border([ringed] { return ringed() ? tokens::accentBlue : tokens::borderMedium; },
              [ringed] { return ringed() ? 2.0 : 1.0; });
}

View colourWheel(int size) { return hueWheel(size, capsule); }

}  // namespace qlm::ui

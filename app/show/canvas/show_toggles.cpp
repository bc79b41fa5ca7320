/*
 * Builds the pill controls as views whose state is not stored here: selection, titles and colours
 * are lambdas that ask the stage model, the strip model or the caller's functions when evaluated.
 * A press goes back to the same source, so the controls follow the models and keep no copy. The
 * two toggles share one helper, and the magnet is drawn from a path computed for the rectangle at
 * hand. The models are captured by reference and must outlive the views.
 */
#include "app/show/canvas/show_toggles.h"

#include <QPainter>

#include "app/kit/kit.h"
#include "app/show/show_colours.h"
#include "models/show/stage/stage_model.h"
#include "models/show/strip/strip_model.h"

namespace qlm {

using namespace ui;
namespace colours = show_colours;

namespace {

// An arc of the given radius from the current point's leg toward `corner`, ending on the leg from
// `corner` toward `next`: the usual construction of an arc between two tangents.
void arcTo(QPainterPath& path, QPointF corner, QPointF next, double radius) {
  // The start of the arc's first leg is wherever the path stands, so the path needs a current
  // point before this is called.
  const QPointF from = path.currentPosition();
  const auto unit = [](QPointF v) {
    const double length = std::hypot(v.x(), v.y());
    return length > 0 ? v / length : QPointF();
  };
  const QPointF in = unit(from - corner);
  const QPointF out = unit(next - corner);
  // Rounding can push the product of two unit vectors just past 1, for which acos gives no number.
  const double cosine = std::clamp(in.x() * out.x() + in.y() * out.y(), -1.0, 1.0);
  const double half = std::acos(cosine) / 2;
  // Legs that fold back on each other leave no angle to round, and the division below would be by
  // zero.
  if (half <= 0 || std::abs(std::tan(half)) < 1e-9) return path.lineTo(corner);
  // Distance from the corner to each tangent point. At a right angle half is 45 degrees and the
  // tangent 1, so a radius of 4 starts the arc 4 before the corner.
  const double reach = radius / std::tan(half);
  const QPointF start = corner + in * reach;
  const QPointF end = corner + out * reach;
  const QPointF bisector = unit(in + out);
  const QPointF centre = corner + bisector * (radius / std::sin(half));
  path.lineTo(start);
  // Qt counts arc angles anticlockwise in degrees while y grows downward, hence the negated y.
  const auto angle = [&centre](QPointF p) { return std::atan2(-(p.y() - centre.y()), p.x() - centre.x()) * 180 / M_PI; };
  // The raw difference can go the long way round, so it is wrapped into -180 to 180: from 180 to
  // -90 gives -270, which becomes a quarter turn of 90.
  double sweep = angle(end) - angle(start);
  while (sweep > 180) sweep -= 360;
  while (sweep < -180) sweep += 360;
  path.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), angle(start), sweep);
}

View pillToggle(View face, Value<bool> on, Value<QString> title, Action flip, const QString& id) {
  return pressable(face.size(16), std::move(flip))
      .look(looks::pill)
      .selected(on)
      .help(title)
      .label(title)
      .id(id);
}

}  // namespace

// One unit is a sixteenth of the smaller side, counted from the top left corner, so a rectangle
// that is not square leaves its spare room at the right or bottom.
QPainterPath showMagnetPath(const QRectF& rect) {
  const double unit = std::min(rect.width(), rect.height()) * 0.0625;
  const auto at = [&rect, unit](double x, double y) { return QPointF(rect.left() + x * unit, rect.top() + y * unit); };
  QPainterPath path;
  path.moveTo(at(4, 2.5));
  path.lineTo(at(4, 8));
  // The outer legs are 8 units apart, so two quarter arcs of radius 4 meet at (8, 12) and form a
  // half circle round (8, 8).
  arcTo(path, at(4, 12), at(12, 12), 4 * unit);
  arcTo(path, at(12, 12), at(12, 8), 4 * unit);
  path.lineTo(at(12, 2.5));
  path.moveTo(at(6.5, 2.5));
  path.lineTo(at(6.5, 8));
  // The inner arcs, of radius 1.5 on legs 3 apart, share the centre (8, 8), which keeps the band
  // 2.5 units thick all round.
  arcTo(path, at(6.5, 9.5), at(9.5, 9.5), 1.5 * unit);
  arcTo(path, at(9.5, 9.5), at(9.5, 8), 1.5 * unit);
  path.lineTo(at(9.5, 2.5));
  // A short bar across each arm marks off its tip.
  path.moveTo(at(4, 5.5));
  path.lineTo(at(6.5, 5.5));
  path.moveTo(at(9.5, 5.5));
  path.lineTo(at(12, 5.5));
  return path;
}

View showSnapToggle(ShowStageModel& stage) {
  const auto magnet = canvas([&stage](QPainter& painter, const QRect& rect) {
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(stage.snapOnValue()() ? colours::onInk : colours::dimmedText, 1.3);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    // A brush would fill the open pieces of the path as if they were closed.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(showMagnetPath(QRectF(rect)));
  });
  return pillToggle(magnet, [&stage] { return stage.snapOnValue()(); }, [&stage] { return stage.snapTitle(); },
                    [&stage] { stage.setSnapOn(!stage.snapOn()); }, "show-canvas-snap");
}

View showGridToggle(ShowStripModel& strip) {
  const auto glyph = icon("row-style-thumbnails", 14).ink([&strip] { return strip.isGrid() ? colours::onInk : colours::dimmedText; });
  return pillToggle(glyph, [&strip] { return strip.isGrid(); }, [&strip] { return strip.gridTitle(); },
                    [&strip] { strip.toggleGrid(); }, "show-canvas-grid");
}

View showScopePill(Value<ShowStyleScope> selected, std::function<QString(ShowStyleScope)> title,
                   std::function<void(ShowStyleScope)> choose) {
  // One width serves as both the segment's size and the thumb's travel, so the two must stay
  // equal.
  constexpr int segment = 100;
  // The thumb rests at 0 or, for the deck, at 100, which relies on the deck being the second of
  // two scopes. The animated position is rounded to whole pixels on the way.
  const auto thumb = box()
                         .size(segment, 22)
                         .radius(11)
                         .fill(colours::selectedFill)
                         .offset([travel = animated([selected] { return selected() == ShowStyleScope::deck ? double(segment) : 0.0; },
                                                    MotionToken::move)] { return QPoint(int(std::lround(travel())), 0); });
  std::vector<QWidget*> segments;
  for (const ShowStyleScope scope : allShowStyleScopes) {
    const auto word = text([title, scope] { return title(scope); }, 12,
                           [selected, scope] { return selected() == scope ? colours::primaryText : colours::secondaryText; });
    segments.push_back(pressable(centered(word).size(segment, 22),
                                            [selected, scope, choose] {
                                              if (selected() != scope) choose(scope);
                                            })
                                      .selected([selected, scope] { return selected() == scope; })
                                      .label([title, scope] { return title(scope); })
                                      .id("show-editor-style-scope-" + rawValue(scope)));
  }
  // The outer radius is the thumb's 11 plus the padding of 2, so both curves share a centre.
  return overlay({.align = Align::start}, thumb, row(segments))
      .padding(2)
      .radius(13)
      .fill(colours::track)
      .id("show-editor-style-scope");
}

}  // namespace qlm

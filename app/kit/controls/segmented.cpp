/*
 * Draws a row of segments, and perhaps a trailing text, as one element without child widgets.
 * Bindings made in the constructor bring in the segments, the trailing text and the selection. A
 * press or an arrow key only calls the handler; the knob moves when the bound selection itself
 * changes. Painting, hit testing and the described parts all take their rectangles from frameOf,
 * so they agree on where each part lies.
 */
#include "app/kit/controls/segmented.h"

#include <QMouseEvent>
#include <numeric>
#include <utility>

namespace qlm::ui {
namespace {

constexpr int trackPadding = 2;
constexpr int iconSegmentWidth = 26;

Font captionFont(const SegmentedOptions& options, Weight weight) {
  return {options.fontSize.value_or(options.size == SegmentedSize::large ? tokens::textSegmentLarge
                                                                         : tokens::textSegment),
          weight};
}

int heightOf(SegmentedSize size) {
  if (size == SegmentedSize::large) return 32;
  return size == SegmentedSize::small ? 28 : 26;
}

// The trailing text, when there is one, counts as the part after the last segment.
class SegmentedControl final : public Element {
 public:
  SegmentedControl(Value<std::vector<Segment>> segments, Value<int> selected, std::function<void(int)> press,
                   SegmentedOptions options)
      : press_(std::move(press)), options_(std::move(options)) {
    role = QAccessible::PageTabList;
    disabledOpacity = 0.4;
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
    ui::bind(this, std::move(segments), [this](std::vector<Segment> current) {
      segments_ = std::move(current);
      reshape();
    });
    ui::bind(this, options_.trailing, [this](QString current) {
      trailing_ = std::move(current);
      reshape();
    });
    ui::bind(this, std::move(selected), [this](int index) { select(index); });
  }

  QSize sizeHint() const override {
    const auto widths = naturalWidths();
    return {std::reduce(widths.begin(), widths.end()) + trailingWidth() + 2 * trackPadding,
            heightOf(options_.size)};
  }

  QSize minimumSizeHint() const override {
    // Only the icon size insists on its full width. The others may be squeezed, and frameOf then
    // shares out what room there is.
    return {options_.size == SegmentedSize::icon ? sizeHint().width() : 0, heightOf(options_.size)};
  }

  int partCount() const override { return count() + (trailing_.isEmpty() ? 0 : 1); }

  PaintedPart part(int index) const override {
    // The index must be below partCount(), so it equals count() only while there is a trailing
    // text.
    if (index == count()) {
      const auto name = options_.trailingName.isEmpty() ? trailing_ : options_.trailingName;
      return {.id = options_.trailingId,
              .label = name,
              .rect = frameOf(index),
              .press = options_.onTrailing,
              .help = name,
              .role = QAccessible::ButtonMenu};
    }
    const auto& segment = segments_[index];
    const bool isPictorial = segment.glyph || !segment.icon.isEmpty();
    // An unnamed segment borrows the control's name: index 1 of "tabs" becomes "tabs-1". Without
    // an object name the identifier stays empty.
    const bool derivesId = segment.id.isEmpty() && !objectName().isEmpty();
    return {.id = derivesId ? objectName() + '-' + QString::number(index) : segment.id,
            .label = segment.label,
            .rect = frameOf(index),
            .press = [press = press_, index] { press(index); },
            .help = segment.note.isEmpty() && isPictorial ? segment.label : segment.note,
            .value = index == selected_ ? "1" : "0",
            .role = QAccessible::RadioButton,
            .isSelected = index == selected_};
  }

 private:
  [[nodiscard]] int count() const { return int(segments_.size()); }
  [[nodiscard]] bool isSegment(int index) const { return index >= 0 && index < count(); }

  [[nodiscard]] int trailingWidth() const {
    return trailing_.isEmpty()
               ? 0
               : textWidth(trailing_, captionFont(options_, Weight::regular)) + 2 * options_.inset;
  }

  [[nodiscard]] std::vector<int> naturalWidths() const {
    std::vector<int> widths;
    for (const auto& segment : segments_) {
      // Measured in semibold, the weight of the selected caption, so that moving the selection
      // changes no width.
      widths.push_back(options_.size == SegmentedSize::icon
                           ? iconSegmentWidth
                           : textWidth(segment.label, captionFont(options_, Weight::semibold)) +
                                 2 * options_.inset);
    }
    // The maximum of an empty range is undefined, hence the check.
    if (options_.equalWidths && !widths.empty()) std::ranges::fill(widths, std::ranges::max(widths));
    return widths;
  }

  [[nodiscard]] QRect frameOf(int index) const {
    Slices track{rect() - Insets(trackPadding)};
    // The trailing text takes its natural width first; the segments stretch or shrink to share the
    // rest.
    const auto trailing = track.takeRight(trailingWidth());
    if (!isSegment(index)) return trailing;
    const auto widths = naturalWidths();
    const int room = track.rest.width();
    const auto edge = [&](int at) {
      // Rounding the running edges rather than each width leaves no gap: three equal segments in a
      // room of 100 get edges 0, 33, 66 and 100, so widths 33, 33 and 34. The lower bound of 1
      // prevents a division by zero.
      return room * std::reduce(widths.begin(), widths.begin() + at) /
             std::max(1, std::reduce(widths.begin(), widths.end()));
    };
    track.takeLeft(edge(index));
    return track.takeLeft(edge(index + 1) - edge(index));
  }

  [[nodiscard]] int partAt(QPoint point) const {
    for (int index = 0; index < partCount(); ++index) {
      if (frameOf(index).contains(point)) return index;
    }
    // The padding around the track belongs to no part.
    return -1;
  }

  void reshape() {
    // The old index may name another part now, or none. The selection is kept, and painting checks
    // that it still names a segment.
    hovered_ = -1;
    updateGeometry();
    update();
  }

  void select(int index) {
    // The binding runs again whenever anything it read has changed; the same segment repaints nothing.
    if (std::exchange(hasSelected_, true) && index == selected_) return;
    // The knob slides only between two existing segments of a visible control that is not still;
    // coming from or going to no selection, it jumps.
    const bool slides = isSegment(selected_) && isSegment(index) && isVisible() && !options_.isStill;
    selected_ = index;
    if (slides) {
      knob_.to(index, MotionToken::move, MotionEffect::move);
    } else {
      knob_.jump(index);
    }
    update();
  }

  void hover(int index) {
    if (index == hovered_) return;
    // Remembering the part just left lets one animation serve both: at 0.3 the new part is lit by
    // 0.3 and the old one by 0.7.
    unhovered_ = std::exchange(hovered_, index);
    // Starting at 1 leaves a still control nothing to fade.
    hoverFade_.jump(options_.isStill ? 1 : 0);
    hoverFade_.to(1, MotionToken::hover);
    update();
  }

  [[nodiscard]] QColor inkOf(int index) const {
    const auto lit = index == hovered_ ? hoverFade_() : index == unhovered_ ? 1 - hoverFade_() : 0;
    // Must come before the lookup below, since this index lies one past the last segment.
    if (index == count()) return blend(tokens::libraryText2, tokens::libraryText1, lit);
    // A segment with a note keeps this ink even when selected or hovered.
    if (!segments_[index].note.isEmpty()) return tokens::libraryText4;
    return index == selected_ ? tokens::libraryText1 : blend(tokens::libraryText3, tokens::libraryText2, lit);
  }

  void paintKnob(QPainter& painter) const {
    // The position is a fractional index: 1.25 is a quarter of the way from segment 1 to 2, in
    // place and in width. The clamp keeps it on existing segments if the list got shorter. Callers
    // make sure there is at least one segment.
    const double at = std::clamp(knob_(), 0.0, count() - 1.0);
    const QRectF from = frameOf(int(std::floor(at))), to = frameOf(int(std::ceil(at)));
    const double along = at - std::floor(at);
    const QRectF knob(std::lerp(from.x(), to.x(), along), from.y(),
                      std::lerp(from.width(), to.width(), along), from.height());
    drawSurface(painter, knob.translated(0, 1),
                {.fill = tokens::libraryKnobShadow, .radius = tokens::radiusSegmentKnob});
    drawSurface(painter, knob, {tokens::libraryKnob, tokens::libraryKnobEdge, tokens::radiusSegmentKnob});
  }

  void paintContent(QPainter& painter) override {
    // The knob goes first, so that the captions lie over it.
    if (isSegment(selected_)) paintKnob(painter);
    for (int index = 0; index < partCount(); ++index) {
      const auto segment = isSegment(index) ? segments_[index] : Segment{trailing_};
      if (segment.glyph) {
        segment.glyph(painter, frameOf(index), inkOf(index));
      } else if (!segment.icon.isEmpty()) {
        drawIcon(painter, frameOf(index), segment.icon, inkOf(index));
      } else {
        const auto weight = isSegment(index) && index == selected_ ? Weight::semibold : Weight::regular;
        drawText(painter, frameOf(index), segment.label,
                 {captionFont(options_, weight), inkOf(index), Qt::AlignCenter});
      }
    }
  }

  void mouseMoveEvent(QMouseEvent* event) override { hover(partAt(event->pos())); }
  void leaveEvent(QEvent*) override { hover(-1); }

  void mousePressEvent(QMouseEvent* event) override {
    const int index = partAt(event->pos());
    if (event->button() != Qt::LeftButton || index < 0) return event->ignore();
    // The local copy keeps the handler alive during the call, even if the press leads to this
    // control being deleted.
    if (const auto press = part(index).press) press();
  }

  void keyPressEvent(QKeyEvent* event) override {
    // Other keys leave the index unchanged and are passed on, as are steps past either end. With
    // nothing selected, Right goes from -1 to segment 0.
    const int next = selected_ + int(isKey(*event, Qt::Key_Right)) - int(isKey(*event, Qt::Key_Left));
    if (!showsFocusRing() || next == selected_ || !isSegment(next)) return event->ignore();
    press_(next);
  }

  std::function<void(int)> press_;
  SegmentedOptions options_;
  std::vector<Segment> segments_;
  QString trailing_;
  int selected_ = -1;
  bool hasSelected_ = false;
  int hovered_ = -1;
  int unhovered_ = -1;
  // Where the knob is drawn, counted in segments; it trails the selection during a slide.
  Animated knob_;
  Animated hoverFade_{1};
};

}  // namespace

View segmented(Value<std::vector<Segment>> segments, Value<int> selected, std::function<void(int)> press,
               SegmentedOptions options) {
  // Read before the options are moved into the control.
  const bool expands = options.size == SegmentedSize::large;
  const View control =
      make<SegmentedControl>(std::move(segments), std::move(selected), std::move(press), std::move(options))
          .fill(tokens::libraryTrack)
          .radius(tokens::radiusSegment);
  return expands ? control.expandX() : control;
}

// The width one segment needs for the widest label, measured in semibold as the control does, with
// the default inset and without the track's padding. No labels give just the two insets.
int segmentWidth(const QStringList& labels, SegmentedSize size) {
  const SegmentedOptions options{.size = size};
  int widest = 0;
  for (const auto& label : labels)
    widest = std::max(widest, textWidth(label, captionFont(options, Weight::semibold)));
  return widest + 2 * options.inset;
}

}  // namespace qlm::ui

/*
 * Draws a thin track with its played part, either straight into a painter or as a view that calls
 * the same drawing function. The view reads its fraction when it paints and passes its own ink. A
 * scrub callback adds a drag handler and turns the role from progress bar into slider.
 */
#include "app/kit/controls/video_hairline.h"

#include <algorithm>

namespace qlm::ui {
namespace {

constexpr qreal dimmedOpacity = 0.4;

class VideoHairline : public Element {
 public:
  VideoHairline(Value<double> fraction, int thickness)
      : fraction_(std::move(fraction)), thickness_(thickness) {}

  [[nodiscard]] QSize sizeHint() const override { return {0, thickness_}; }

 protected:
  void paintContent(QPainter& painter) override {
    drawVideoHairline(painter, contentsRect(), fraction_(), thickness_, ink());
  }

 private:
  Value<double> fraction_;
  int thickness_;
};

}  // namespace

void drawVideoHairline(QPainter& painter, const QRect& rect, double fraction, int thickness,
                       const QColor& fill) {
  QRectF line = aligned(rect, {rect.width(), thickness});
  drawSurface(painter, line, {.fill = tokens::surfaceTransportTrack, .radius = capsule});
  // Written this way round so that NaN, like zero and below, leaves the bare track.
  if (!(fraction > 0)) return;
  // In a width of 200, 0.25 fills 50, and 1.5 is cut to the full 200.
  line.setWidth(line.width() * std::min(fraction, 1.0));
  drawSurface(painter, line, {.fill = fill, .radius = capsule});
}

View videoHairline(Value<double> fraction, int thickness, std::function<void(double)> onScrub) {
  const View line = make<VideoHairline>(std::move(fraction), thickness)
                        .expandX()
                        .ink(tokens::accentRed)
                        .disabledOpacity(dimmedOpacity)
                        .role(onScrub ? QAccessible::Slider : QAccessible::ProgressBar);
  if (!onScrub) return line;
  return line.onDrag([line, onScrub](const DragGesture& drag) {
    // Whether the line is enabled is asked at each event, and the end of a drag reports nothing
    // further.
    if (line->isEnabled() && drag.phase != DragGesture::Phase::ended) onScrub(drag.fraction().x());
  });
}

}  // namespace qlm::ui

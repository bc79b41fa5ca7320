/*
 * Makes a picture of a window, or of part of it, and packs it as a PNG answer. draw finds the
 * window, checks scale and size, then copies the window's backing store if it can or renders the
 * widgets afresh, and paints attached windows on top. It reads live widgets, so it belongs to the
 * main thread. encode and answerWith work on the finished UiPicture alone, which lets the caller
 * run them on another thread.
 */
#include "app/assistant/bridge/screenshotter.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QPainter>
#include <QWindow>
#include <cmath>
#include <ranges>

#include "core/qlm-base/image/encode.h"
#include "platform/wording.h"

namespace qlm::assistant {
namespace {

constexpr auto windowGone = "That window is no longer open.";

UiRefusal unsupported(const QString& message) { return refusal(pb::UI_FAILURE_REASON_UNSUPPORTED, message); }

// Pixels along one side, or none when the length is not a sane number.
std::optional<qint64> pixels(double points, int scale) {
  // Rounds up, so a part pixel counts as a whole one: 100.2 points at scale 2 is 200.4, hence 201.
  // The bounds also keep the cast to an integer defined for infinite, NaN or huge lengths.
  const double length = std::ceil(points * scale);
  if (!std::isfinite(length) || length < 0 || length > 1e9) return std::nullopt;
  return qint64(length);
}

// What the window shows is already in its backing store once the repaints it has pending have run:
// copying it spares painting the whole window again. None when the window is not on screen, or is
// held at another scale than the one asked for, and must be painted afresh.
std::optional<QImage> shown(QWidget* window, const QRect& area, int scale) {
  QWindow* surface = window->windowHandle();
  QBackingStore* store = window->backingStore();
  if (!surface || !surface->isExposed() || !store) return std::nullopt;
  // Runs the pending repaint now, so that the copy shows the window's present state and not that
  // of the last frame.
  QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
  QPaintDevice* device = store->paintDevice();
  if (!device || device->devType() != QInternal::Image) return std::nullopt;
  const auto& painted = *static_cast<const QImage*>(device);
  // The store holds device pixels and area is in points, so the area is multiplied: 30x40 at (10,
  // 20) becomes 60x80 at (20, 40) at scale 2. A scale 1 picture of a window held at ratio 2 is
  // painted afresh instead.
  if (painted.devicePixelRatio() != scale || !painted.rect().contains(QRect(area.topLeft() * scale, area.size() * scale)))
    return std::nullopt;
  QImage copy = painted.copy(QRect(area.topLeft() * scale, area.size() * scale))
                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (copy.isNull()) return std::nullopt;
  // With the ratio set, draw can go on painting attached windows in points, just as on a fresh
  // image.
  copy.setDevicePixelRatio(scale);
  return copy;
}

QRectF requested(const pb::UiImageQuery& query, const QWidget* window) {
  if (!query.has_crop()) return QRectF(window->rect());
  const auto& crop = query.crop();
  return {crop.x(), crop.y(), crop.width(), crop.height()};
}

}  // namespace

std::expected<UiPicture, UiRefusal> UiScreenshotter::draw(const pb::UiImageQuery& query) const {
  QWidget* window = nullptr;
  if (query.window() == 0) {
    window = walker_.keyWindow();
  } else if (auto* element = walker_.elementFor(query.window()); element && element->object()) {
    window = walker_.windowFor(query.window());
    // The token must lead to the window itself. One that leads to an element inside it is refused
    // as if the window were gone.
    if (element->object() != window) window = nullptr;
  }
  if (!window || !walker_.isOpen(window)) return std::unexpected(refusal(pb::UI_FAILURE_REASON_WINDOW_GONE, windowGone));
  if (window->isMinimized())
    return std::unexpected(refusal(pb::UI_FAILURE_REASON_MINIMISED,
                                   "That window is minimised, so it cannot be seen until the operator restores it."));

  // Zero means the scale was left out and counts as 1. The cap keeps a huge unsigned value from
  // turning negative in the cast; anything over 2 is refused next.
  const int scale = query.scale() == 0 ? 1 : int(std::min<std::uint32_t>(query.scale(), 1000));
  if (query.scale() > 2)
    return std::unexpected(unsupported(QString("A picture's scale is 1 or 2, not %1.").arg(query.scale())));
  const auto rect = requested(query, window);
  const auto captured = rect.intersected(QRectF(window->rect()));
  // A crop that merely overlaps the window is accepted and later cut to it; one with nothing
  // inside is refused.
  if (captured.isEmpty() || !std::isfinite(rect.x()) || !std::isfinite(rect.y()))
    return std::unexpected(unsupported("That part of the window is outside it."));
  // Measures the rectangle asked for, before it is cut to the window.
  const auto wide = pixels(rect.width(), scale), high = pixels(rect.height(), scale);
  // A crop too large to count in pixels is refused like any picture that is too large.
  if (!wide || !high)
    return std::unexpected(unsupported(QString("That picture would be too large: a screenshot is at most %1 pixels on "
                                               "its longest side. Take it at scale 1, or of one element.")
                                           .arg(longestSide)));
  if (std::max(*wide, *high) > longestSide)
    return std::unexpected(unsupported(QString("That picture would be %1x%2 pixels, and a screenshot is at most %3 on "
                                               "its longest side. Take it at scale 1, or of one element.")
                                           .arg(*wide)
                                           .arg(*high)
                                           .arg(longestSide)));

  // Widens to whole points, so that no edge is lost: a crop from x 10.5 and 20 wide ends at 30.5
  // and becomes 10 to 31.
  const auto area = captured.toAlignedRect().intersected(window->rect());
  std::optional<QImage> copied = shown(window, area, scale);
  QImage image = copied ? std::move(*copied)
                        : QImage(int(std::ceil(area.width() * scale)), int(std::ceil(area.height() * scale)),
                                 QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return std::unexpected(unsupported(worded("The Mac app could not make a picture of that window.")));
  if (!copied) {
    image.setDevicePixelRatio(scale);
    // A new QImage holds undefined pixels, so it is cleared before widgets that may not cover it
    // all are painted.
    image.fill(Qt::transparent);
  }
  {
    // The inner scope ends the painter before the image is moved into the picture.
    QPainter painter(&image);
    if (!copied)
      window->render(&painter, QPoint(), QRegion(area), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    // What belongs to the window lies over it, the frontmost last.
    for (auto* other : UiTreeWalker::attached(window) | std::views::reverse) {
      const QRect frame(window->mapFromGlobal(other->mapToGlobal(QPoint())), other->size());
      if (!frame.intersects(area)) continue;
      // The image starts at the area's corner, not the window's: a frame at (50, 40) in an area
      // that starts at (20, 10) is drawn at (30, 30).
      other->render(&painter, frame.topLeft() - area.topLeft(), QRegion(other->rect()),
                    QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
  }
  UiPicture picture{.image = std::move(image), .scale = scale == 2 ? 2U : 1U};
  // Taken in the same turn as the picture, so that the tree describes what the picture shows.
  if (query.with_tree()) picture.tree = walker_.snapshotOf(window);
  return picture;
}

std::string UiScreenshotter::encode(const QImage& image) {
  // The picture was painted with premultiplied alpha; this format has straight alpha, with bytes
  // in the order R, G, B, A.
  const auto straight = image.convertToFormat(QImage::Format_RGBA8888);
  if (straight.isNull()) return {};
  qlm_base::Image out = qlm_base::Image::blank({std::uint32_t(straight.width()), std::uint32_t(straight.height())});
  // Copies row by row, so that the two images needn't agree on where a row starts in memory.
  for (int y = 0; y < straight.height(); ++y)
    std::memcpy(out.pixel(0, y), straight.constScanLine(y), out.stride());
  try {
    return qlm_base::encode_png(out);
  } catch (const std::exception&) {
    // An empty string stands for failure, whether from the conversion or from the encoder, and
    // answerWith turns it into a refusal.
    return {};
  }
}

// Uses nothing but its arguments, so it can run on the worker. The query id is set first, so that
// a refusal carries it as well.
pb::AnswerUiQueryRequest UiScreenshotter::answerWith(std::uint64_t query, UiPicture picture) {
  pb::AnswerUiQueryRequest answer;
  answer.set_query(query);
  auto png = encode(picture.image);
  if (png.empty()) {
    *answer.mutable_failed() = unsupported(worded("The Mac app could not make a picture of that window."));
    return answer;
  }
  auto& image = *answer.mutable_image();
  image.set_png(std::move(png));
  image.set_scale(picture.scale);
  if (picture.tree) *image.mutable_tree() = std::move(*picture.tree);
  return answer;
}

}  // namespace qlm::assistant

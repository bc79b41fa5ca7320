// The drawing vocabulary shared by controls, painted rows and canvases. Main thread only.
#pragma once

#include <map>

#include <QImage>
#include <QMargins>
#include <QPainter>
#include <optional>
#include <vector>

#include "app/kit/theme/font.h"
#include "app/kit/theme/icons.h"
#include "app/kit/theme/tokens.h"

namespace qlm::ui {

// `8` all round, `{10, 6}` at the sides and at top and bottom, or `{left, top, right, bottom}`.
struct Insets : QMargins {
  constexpr Insets() = default;
  constexpr Insets(int all) : QMargins(all, all, all, all) {}
  constexpr Insets(int sides, int ends) : QMargins(sides, ends, sides, ends) {}
  constexpr Insets(int left, int top, int right, int bottom) : QMargins(left, top, right, bottom) {}
};

// A radius that makes any rectangle a capsule and any square a circle.
inline constexpr qreal capsule = 1e4;

// A rounded rectangle whose border lies inside its edge. An unset colour is not drawn.
struct Surface {
  QColor fill;
  QColor border;
  qreal radius = 0;
  qreal borderWidth = 1;
  bool dashed = false;
  std::optional<Gradient> gradient;
};

struct TextStyle {
  Font font;
  QColor ink = tokens::textSecondary;
  Qt::Alignment align = Qt::AlignLeft;  // Centred vertically unless it says otherwise.
  int lines = 1;                        // The most to wrap onto; 0 for no limit.
  Qt::TextElideMode elide = Qt::ElideRight;
  int lineSpacing = 0;
};

// A stretch of text that differs from the style around it.
struct TextRun {
  QString text;
  QColor ink;
  std::optional<Weight> weight;
  QColor highlight;
  bool italic = false;
  bool underline = false;
  bool strike = false;

  bool operator==(const TextRun&) const = default;
};
using TextRuns = std::vector<TextRun>;

enum class Fit { cover, contain, stretch };

[[nodiscard]] QColor withAlpha(QColor colour, double alpha);
// An unset colour counts as clear.
[[nodiscard]] QColor blend(const QColor& from, const QColor& to, double progress);
[[nodiscard]] QPainterPath roundedPath(const QRectF& rect, qreal radius);

void drawSurface(QPainter& painter, const QRectF& rect, const Surface& surface);
void drawText(QPainter& painter, const QRect& rect, const QString& text, const TextStyle& style);
void drawText(QPainter& painter, const QRect& rect, const TextRuns& runs, const TextStyle& style);
// The room that `drawText` needs, given a width to wrap at.
[[nodiscard]] QSize textSize(const TextRuns& runs, const TextStyle& style, std::optional<int> width = {});
// Centred in the rectangle.
void drawIcon(QPainter& painter, const QRect& rect, const QString& name, const QColor& ink,
              qreal size = defaultIconSize);
// The scaled picture is cached, so drawing the same image again is cheap.
void drawImage(QPainter& painter, const QRect& rect, const QImage& image, Fit fit = Fit::cover,
               qreal radius = 0);
// What `drawImage` makes of a picture for one place, made ahead of time, on any thread: a list that
// shows many pictures has them shaped where they are decoded, and its paint only copies them.
struct PictureShape {
  QSize size;  // Of the place, in logical pixels.
  qreal scale = 1;  // The device's pixels to one logical pixel.
  Fit fit = Fit::cover;
  qreal radius = 0;

  // Tells the shapes apart, and the same shape from another picture of the same size alike.
  [[nodiscard]] QString key() const;
  // Null when the picture is, or when nothing of it would show.
  [[nodiscard]] QImage apply(const QImage& image) const;
};
// Draws what `PictureShape::apply` made of a picture of the size `from` as `drawImage` would have drawn
// that picture. False, drawing nothing, when it was shaped for another place or scale.
bool drawShaped(QPainter& painter, const QRect& rect, const QImage& shaped, QSize from, Fit fit);
// Scaled pictures kept by the view that draws them, for pictures that are replaced often: they go
// with the view, and `sweep` drops those not drawn since the last sweep, where the shared cache
// would hold every picture ever shown until it filled.
class OwnPictures {
 public:
  void draw(QPainter& painter, const QRect& rect, const QImage& image, Fit fit = Fit::cover, qreal radius = 0);
  // Call after each full paint.
  void sweep();
  [[nodiscard]] std::size_t count() const { return pictures_.size(); }

 private:
  // Kept as the image it was shaped into: handing it to a pixmap would scan every pixel for
  // transparency again, and the raster painter draws both alike.
  struct Kept {
    QImage picture;
    bool drawn = false;
  };
  std::map<QString, Kept> pictures_;
};
// A soft shadow reaching `blur` beyond the rectangle.
void drawShadow(QPainter& painter, const QRectF& rect, qreal radius, int blur, const QColor& colour);
void drawFocusRing(QPainter& painter, const QRectF& rect, qreal radius);

// Lays a painted row out by cutting pieces off a rectangle.
struct Slices {
  QRect rest;

  QRect takeLeft(int width, int gap = 0);
  QRect takeRight(int width, int gap = 0);
  QRect takeTop(int height, int gap = 0);
  QRect takeBottom(int height, int gap = 0);
};

[[nodiscard]] QRect aligned(const QRect& within, QSize size, Qt::Alignment alignment = Qt::AlignCenter);

}  // namespace qlm::ui

/*
 * Lays out and paints a grid of slide thumbnails and passes clicks and keys to the FilmstripModel
 * that owns them. A watch copies the model's layout into `placement_`, and the row arithmetic
 * turns that into the rectangles that painting, hit testing and scrolling share, so the three
 * agree. A new current index comes back through the same watch, which scrolls its slide into view.
 * The width of the view sets the thumbnail size, which is reported to the model.
 */
#include "app/editor/canvas/filmstrip_view.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include "app/editor/slide_size.h"
#include "app/kit/controls/graphics.h"
#include "app/kit/layout/scroll.h"
#include "app/kit/view/claimed_keys.h"
#include "models/editor/filmstrip/filmstrip_model.h"
#include "platform/strings.h"

namespace qlm {

using namespace ui;

namespace {

constexpr int columns = FilmstripPlacement::columns;
constexpr int headingHeight = 16;
// From a heading's top to the next row's: its height of 16 and 6 of space.
constexpr int headingAdvance = 22;
constexpr qreal thumbRadius = 4;

// Offsets in slides, not pixels: with two columns, Up and Down pass -2 and 2.
constexpr std::array<std::pair<Qt::Key, int>, 4> arrowSteps{
    {{Qt::Key_Left, -1}, {Qt::Key_Right, 1}, {Qt::Key_Up, -columns}, {Qt::Key_Down, columns}}};

void paintNumber(QPainter& painter, const QRect& thumbRect, const SongPreviewThumb& thumb) {
  const BadgeStyle style{.font = {tokens::textMeta},
                         .ink = thumb.isCurrent ? tokens::textPrimary : tokens::textBadge,
                         .fill = thumb.isCurrent ? tokens::accentBlue : transparent,
                         .padding = {3, 0}};
  const QRect place =
      aligned(thumbRect - Insets(5, 4), badgeSize(thumb.number(), style), Qt::AlignRight | Qt::AlignBottom);
  drawBadge(painter, place, thumb.number(), style);
}

}  // namespace

SongFilmstripView::SongFilmstripView(FilmstripModel& film) : film_(film) {
  role = QAccessible::List;
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, Qt sends moves only while a button is held, and hovering would go unseen.
  setMouseTracking(true);
  handleClicks(this, [this](const Click& click) {
    const int index = thumbAt(click.position);
    click.count == 1 ? film_.selectSlide(index) : film_.openSlide(index);
  });
  for (const auto& [key, offset] : arrowSteps) claimKey(this, key, [this, offset] { film_.step(offset); });
  claimKey(this, Qt::Key_Return, [this] { film_.openSlide(film_.currentIndex()); });
  onPixelSizeChange(this, [this] { film_.setThumbSize(thumbnailPixels(cellSize(width()), *this)); });
  watch(this, [this] { followModel(); });
}

void SongFilmstripView::followModel() {
  if (auto placed = FilmstripPlacement::of(film_.thumbs()); placed != placement_) {
    placement_ = std::move(placed);
    updateGeometry();
    update();
  }
  // The exchange stores the new index and compares the old one, so edits that leave the current
  // slide alone do not scroll the view. The posted call reads `revealed_` when it runs, and so
  // goes to the latest slide if several changes came first.
  if (std::exchange(revealed_, film_.currentIndex()) == film_.currentIndex()) return;
  postToMain(this, [this] {
    // A slide that has just been added has no room until the scroll view has been laid out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    revealPart(revealed_);
  });
}

// Takes off a single gap, which is right for two columns only. A width of 354 leaves 320, so cells
// of 160 by 90.
QSize SongFilmstripView::cellSize(int width) { return slideSize((width - 2 * inset - gap) / columns); }

// Headings fill rows of their own, so the rows above are split into headings and thumbnail rows.
// The search counts the headings before `row` and needs them sorted by row. At width 354 with one
// heading in row 0, row 2 starts at 12 + 22 + 1 * (90 + 10) = 134.
int SongFilmstripView::rowTop(int row, int width) const {
  const auto& headings = placement_.headings;
  const auto above =
      int(std::ranges::lower_bound(headings, row, {}, &FilmstripHeading::row) - headings.begin());
  return inset + above * headingAdvance + (row - above) * (cellSize(width).height() + gap);
}

// The row after the last starts a gap too low, so the gap is exchanged for the bottom inset.
int SongFilmstripView::heightForWidth(int width) const {
  return rowTop(placement_.rows, width) - gap + inset;
}

QRect SongFilmstripView::thumbRect(int index) const {
  const QSize size = cellSize(width());
  const SongPreviewCell cell = placement_.cells[index];
  return {QPoint(inset + cell.column * (size.width() + gap), rowTop(cell.row, width())), size};
}

int SongFilmstripView::thumbAt(QPoint point) const {
  for (int index = 0; index < partCount(); ++index) {
    if (thumbRect(index).contains(point)) return index;
  }
  // The point is on a heading, in a gap or in the margin.
  return -1;
}

PaintedPart SongFilmstripView::part(int index) const {
  return {.id = qformat("film-slide-{}", index + 1),
          .label = qformat("Slide {}", index + 1),
          .rect = thumbRect(index),
          .press = [&film = film_, index] { film.selectSlide(index); },
          .isSelected = index == film_.currentIndex()};
}

void SongFilmstripView::revealPart(int index) {
  if (index >= 0 && index < partCount()) revealInScrollers(this, thumbRect(index) + Insets(0, gap));
}

void SongFilmstripView::paintContent(QPainter& painter) {
  const QRect inSight = visibleRegion().boundingRect();
  for (const FilmstripHeading& heading : placement_.headings) {
    const QRect line(inset, rowTop(heading.row, width()), width() - 2 * inset, headingHeight);
    if (line.intersects(inSight))
      drawText(painter, line, heading.text.toUpper(),
               {{tokens::textMeta, Weight::bold}, tokens::textTertiary});
  }
  const auto& thumbs = film_.thumbs();
  // The model's list can change before the watch has renewed `placement_`, so the loop stops at
  // the shorter of the two.
  for (int index = 0; index < std::min(partCount(), int(thumbs.size())); ++index) {
    if (thumbRect(index).intersects(inSight)) paintThumb(painter, thumbs[index], index);
  }
  pictures_.sweep();
}

// The order matters: the fill shows where the fitted picture leaves bars, and the number and
// border lie on top. The current slide's border wins over the hover border.
void SongFilmstripView::paintThumb(QPainter& painter, const SongPreviewThumb& thumb, int index) const {
  const QRect rect = thumbRect(index);
  drawSurface(painter, rect, {.fill = tokens::surfaceViewportEmpty, .radius = thumbRadius});
  pictures_.draw(painter, rect, thumb.picture, Fit::contain, thumbRadius);
  paintNumber(painter, rect, thumb);
  if (thumb.isCurrent) {
    drawSurface(painter, rect, {.border = tokens::accentBlue, .radius = thumbRadius, .borderWidth = 2});
  } else if (hoveredThumb_() == index) {
    drawSurface(painter, rect, {.border = tokens::borderHighlight, .radius = thumbRadius});
  }
}

bool SongFilmstripView::event(QEvent* event) {
  if (event->type() == QEvent::Leave) hoveredThumb_ = -1;
  return Element::event(event);
}

void SongFilmstripView::mouseMoveEvent(QMouseEvent* event) {
  hoveredThumb_ = thumbAt(event->position().toPoint());
}

}  // namespace qlm

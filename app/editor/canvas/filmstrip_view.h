// The thumbnails of a document's slides, two to a row under their sections' headings. A click selects
// a slide, a double click or Return opens it, and the arrow keys step. Main thread only.
#pragma once

#include <vector>

#include "app/kit/theme/paint.h"
#include "app/kit/view/element.h"
#include "models/editor/filmstrip/filmstrip_placement.h"

namespace qlm {

class FilmstripModel;

// It is as tall as its rows: put it in a scroll view. It tells the model the size to draw at.
class SongFilmstripView final : public ui::Element {
 public:
  static constexpr int inset = 12;
  static constexpr int gap = 10;

  explicit SongFilmstripView(FilmstripModel& film);

  [[nodiscard]] bool hasHeightForWidth() const override { return true; }
  [[nodiscard]] int heightForWidth(int width) const override;
  [[nodiscard]] int partCount() const override { return int(placement_.cells.size()); }
  [[nodiscard]] ui::PaintedPart part(int index) const override;
  void revealPart(int index) override;

 protected:
  void paintContent(QPainter& painter) override;
  bool event(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  [[nodiscard]] static QSize cellSize(int width);
  // Also answers for the row after the last.
  [[nodiscard]] int rowTop(int row, int width) const;
  [[nodiscard]] QRect thumbRect(int index) const;
  [[nodiscard]] int thumbAt(QPoint point) const;
  void paintThumb(QPainter& painter, const SongPreviewThumb& thumb, int index) const;
  void followModel();

  FilmstripModel& film_;
  FilmstripPlacement placement_;
  Published<int> hoveredThumb_{-1};
  int revealed_ = -1;
  // The thumbnails are drawn anew at every edit of the words, so the view keeps the scaled
  // pictures it shows rather than fill the shared cache with ones it will never draw again.
  mutable ui::OwnPictures pictures_;
};

}  // namespace qlm

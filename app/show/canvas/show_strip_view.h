// The slides of the open show under its stage: a wrapping row of equal tiles, or, in the grid of all
// slides, larger ones, with a dashed tile after the last that adds a slide. A click picks slides
// (Ctrl adds one, Shift a run), a drag moves the picked ones to a gap, a right click opens their menu
// with the reason for each row that is off, and the arrow keys, Return, Escape and Delete act on the
// picks. It reads the window's filmstrip for the pictures and the strip for the picks. Main thread only.
#pragma once

#include <QPointer>
#include <optional>
#include <vector>

#include "app/kit/view/element.h"

namespace qlm {

class FilmstripModel;
struct SongPreviewThumb;
class MediaThumbnailLoader;
class ShowEditorModel;

struct ShowStripGeometry {
  int columns = 1;
  QSize cell;
  int height = 0;
  int gap = 8;

  // For this many tiles in this width; the grid of all slides has larger ones.
  [[nodiscard]] static ShowStripGeometry of(int width, int count, bool grid);
  [[nodiscard]] QRect cellRect(int index) const;
};

class ShowStripView final : public ui::Element {
 public:
  ShowStripView(ShowEditorModel& editor, FilmstripModel& film, MediaThumbnailLoader* thumbnails);

  [[nodiscard]] bool hasHeightForWidth() const override { return true; }
  [[nodiscard]] int heightForWidth(int width) const override;
  [[nodiscard]] int partCount() const override;
  [[nodiscard]] ui::PaintedPart part(int index) const override;
  // The gap that a drop at this point lands in: 0 before the first slide, the count after the last.
  [[nodiscard]] int gapAt(QPoint point) const;

 protected:
  void paintContent(QPainter& painter) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // What a tile shows of its thumbnail, to tell which tiles a new list of thumbnails changes.
  struct ThumbFace {
    qint64 picture = 0;
    bool isCurrent = false;
    bool operator==(const ThumbFace&) const = default;
  };

  // The thumbnails, read without making the paint depend on them: a change to them repaints only
  // the tiles whose faces it changed (see `repaintChangedTiles`).
  [[nodiscard]] const std::vector<SongPreviewThumb>& thumbs() const;
  void repaintChangedTiles(const std::vector<SongPreviewThumb>& thumbs);
  [[nodiscard]] int slideCount() const;
  [[nodiscard]] ShowStripGeometry geometry(int width) const;
  [[nodiscard]] int tileAt(QPoint point) const;
  void paintTile(QPainter& painter, int index) const;
  void paintAddTile(QPainter& painter, const QRect& rect) const;
  void paintDropBar(QPainter& painter) const;
  void openNewSlideMenu();
  void reportSize();

  ShowEditorModel& editor_;
  FilmstripModel& film_;
  // Each opening draws new thumbnails: they go with the view, not into the shared cache. One set a
  // tile, so that a tile painted alone lets go of the picture it showed before.
  mutable std::vector<ui::OwnPictures> pictures_;
  std::vector<ThumbFace> faces_;
  Published<int> tileCount_;
  // The part of the strip that the paint in progress covers.
  QRect painting_;
  MediaThumbnailLoader* thumbnails_;
  Published<int> hovered_{-1};
  std::optional<int> pressed_;
  std::optional<QPoint> pressPoint_;
  Published<std::optional<int>> dropGap_;
  QSize reportedSize_;
};

}  // namespace qlm

// The show editor's working surface: the current slide as the engine draws it, with its boxes laid
// over it to select, move, resize and type in, and below it the slides' filmstrip with the slide
// count, the snap toggle and the grid toggle. In the grid of all slides the stage gives way to the
// filmstrip. It reads the window's filmstrip, lending no views. Main thread only.
#pragma once

#include <QPointer>
#include <memory>

#include "app/kit/view/element.h"

namespace qlm {

class FilmstripModel;
class ShowEditorModel;
class MediaThumbnailLoader;
class ShowCanvasVideoPlayer;
class ShowStageOverlay;
class ShowStripView;

// The stage picture, with the overlay of boxes over it and the mark of a slide that plays audio.
class ShowStageView final : public ui::Element {
 public:
  ShowStageView(ShowEditorModel& editor, FilmstripModel& film, MediaThumbnailLoader* thumbnails);
  ~ShowStageView() override;

  [[nodiscard]] ShowStageOverlay& boxes() const { return *boxes_; }
  [[nodiscard]] ShowCanvasVideoPlayer& video() const { return *video_; }

 protected:
  void paintContent(QPainter& painter) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void layoutVideo();

  ShowEditorModel& editor_;
  FilmstripModel& film_;
  MediaThumbnailLoader* thumbnails_;
  std::unique_ptr<ShowCanvasVideoPlayer> video_;
  QWidget* surface_;
  ShowStageOverlay* boxes_;
  QWidget* bar_;
  QWidget* audioMark_;
  // Each opening draws new pictures: they go with the view, not into the shared cache.
  ui::OwnPictures pictures_;
};

class ShowCanvasView final : public ui::Element {
 public:
  ShowCanvasView(ShowEditorModel& editor, FilmstripModel& film, MediaThumbnailLoader* thumbnails = nullptr);
  ~ShowCanvasView() override;

  [[nodiscard]] ShowStageView& stage() const { return *stage_; }
  [[nodiscard]] bool hasHeightForWidth() const override { return true; }
  [[nodiscard]] int heightForWidth(int width) const override;
  [[nodiscard]] QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  [[nodiscard]] std::vector<QWidget*> rowItems() const;
  void place();

  ShowEditorModel& editor_;
  ShowStageView* stage_;
  ShowStripView* film_;
  QWidget* count_;
  QWidget* snap_;
  QWidget* grid_;
};

}  // namespace qlm

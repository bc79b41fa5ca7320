// The column beside the editor that shows the slides of whatever is open there: the current one large,
// all of them as thumbnails, and the theme. Main thread only.
#pragma once

#include <memory>

#include "app/editor/document_presenter.h"
#include "platform/published.h"

namespace qlm {

class EditorSurfaceModel;
class MediaThumbnailLoader;

// Owns the canvas's state; the widget belongs to the window, and must go before this does.
class PrepareCanvasController {
 public:
  PrepareCanvasController(FilmstripModel& film, EditorSurfaceModel& surface, MediaThumbnailLoader& thumbnails);

  // Null shows the surface's media file, if it has one.
  void show(std::shared_ptr<DocumentPresenter> presenter);
  [[nodiscard]] bool showsMedia() const;
  // Between audience and stage; false when what is shown has no stage picture.
  bool toggleRole();

  // The whole card.
  [[nodiscard]] QWidget* view() const { return view_; }

 private:
  QWidget* band();
  QWidget* slides();
  QWidget* themeRow();
  [[nodiscard]] bool offersStage() const;

  FilmstripModel& film_;
  EditorSurfaceModel& surface_;
  Published<std::shared_ptr<DocumentPresenter>> presenter_;
  QWidget* view_;
};

}  // namespace qlm

// The whole show editor as it lies over the editor's columns: the header across the top, the canvas
// in the work area below it, and the side panel at the right. It holds no document state; the
// header, the canvas and the panel read the show's editor and its stage and strip. Main thread only.
#pragma once

#include <functional>

#include "app/kit/view/view.h"

namespace qlm {

class EditorPageModel;
class FilmstripModel;
class MediaThumbnailLoader;
class ShowEditorModel;
class ShowEditorPanelModel;

inline constexpr int showSidePanelWidth = 264;

struct ShowEditorParts {
  EditorPageModel& page;
  FilmstripModel& film;
  MediaThumbnailLoader* thumbnails = nullptr;
  // What fills the side panel; it is left empty without one.
  std::function<QWidget*(ShowEditorModel&)> sidePanel;
};

ui::View showEditorOverlay(ShowEditorModel& editor, ShowEditorPanelModel& chrome, const ShowEditorParts& parts);

}  // namespace qlm

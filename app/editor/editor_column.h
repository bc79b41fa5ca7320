// The main window's editor column: the page of the open song or passage, or else the editor surface,
// under a band that says where the document came from and holds its actions. Main thread only.
#pragma once

#include <optional>

#include "app/editor/page/editor_key_view.h"
#include "app/editor/page/editor_page_model.h"
#include "models/editor/editor_origin.h"

namespace qlm {

class EditorSurfaceModel;
class MediaThumbnailLoader;

// Owns the column's state; the widget belongs to the window, and must go before this does.
class SongEditorColumnController {
 public:
  SongEditorColumnController(EditorSurfaceModel& surface, MediaThumbnailLoader& thumbnails);

  // Its hooks are the shell's to set.
  EditorPageModel page;
  Published<std::optional<EditorOrigin>> origin;

  // Null shows the editor surface.
  void show(EditorPageModel::Subject subject) { page.subject = std::move(subject); }

  // The whole card. Undoing the last trashing is its `onUndoWithNothingOpen`.
  [[nodiscard]] EditorKeyView* view() const { return view_; }

 private:
  EditorKeyView* view_;
};

}  // namespace qlm

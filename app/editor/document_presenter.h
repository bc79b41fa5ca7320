// How one kind of document appears in the editor column and on the prepare canvas, neither of which
// knows the kinds. Each editor has a subclass, which keeps its model alive; the views made here keep
// the presenter alive. Main thread only.
#pragma once

#include <memory>

class QWidget;

namespace qlm {

class EditorPageDocument;
class EditorPageModel;
class FilmstripModel;
class PreviewSource;

class DocumentPresenter {
 public:
  virtual ~DocumentPresenter() = default;

  [[nodiscard]] virtual EditorPageDocument& document() const = 0;
  // Usually a `compactDocumentPage`.
  [[nodiscard]] virtual QWidget* makePage(EditorPageModel& page) = 0;

  [[nodiscard]] virtual std::shared_ptr<PreviewSource> makePreviewSource() = 0;
  // What follows the word "Theme" at the foot of the canvas: see canvas/theme_row.h.
  [[nodiscard]] virtual QWidget* makeThemeControl() = 0;
  // A row above the thumbnails, for the current slide's note.
  [[nodiscard]] virtual QWidget* makeNoteRow(FilmstripModel&) { return nullptr; }
};

}  // namespace qlm

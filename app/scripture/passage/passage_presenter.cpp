/*
 * Puts the title, the chips and the slides of one passage into a compact document page, and
 * supplies its preview source and theme name. The page's views refer to the model that the
 * presenter owns, so the presenter must outlive them.
 */
#include "app/scripture/passage/passage_presenter.h"

#include "app/editor/canvas/theme_row.h"
#include "app/editor/page/compact_page.h"
#include "app/scripture/passage/passage_editor_view.h"
#include "models/scripture/passage/passage_preview_source.h"

namespace qlm {

QWidget* PassagePresenter::makePage(EditorPageModel&) {
  return compactDocumentPage(
      *model_, {.title = passageTitleField(*model_),
                .lines = passageHeaderChips(*model_),
                .bodyWithGutter = [this](const Published<int>& gutter) { return passageEditorView(*model_, gutter); }});
}

std::shared_ptr<PreviewSource> PassagePresenter::makePreviewSource() {
  return std::make_shared<PassagePreviewSource>(*model_);
}

QWidget* PassagePresenter::makeThemeControl() { return canvasThemeName(model_->themeName); }

}  // namespace qlm

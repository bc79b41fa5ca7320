/*
 * Gives the editor column and the prepare canvas their parts from the one show model it owns: a
 * plain page, a preview source and the theme's name.
 */
#include "app/show/editor/show_presenter.h"

#include "app/editor/canvas/theme_row.h"
#include "app/kit/kit.h"
#include "models/show/editor/show_preview_source.h"

namespace qlm {

using namespace ui;

ShowPresenter::ShowPresenter(std::unique_ptr<ShowEditorModel> model)
    : model_(std::move(model)), chrome_(std::make_unique<ShowEditorPanelModel>()) {}

// The body runs before the members are destroyed, so the model is still whole when it is stopped.
ShowPresenter::~ShowPresenter() { model_->stop(); }

// The editor's cover hides the column; this stands only for the moment before it is laid.
QWidget* ShowPresenter::makePage(EditorPageModel&) { return box().fill(tokens::surfaceBase).id("show-editor-page"); }

std::shared_ptr<PreviewSource> ShowPresenter::makePreviewSource() { return model_->previewSource(); }

QWidget* ShowPresenter::makeThemeControl() {
  return canvasThemeName([this] {
    // Theme 0 skips the list altogether and reads "Default", as does an id that the list does not
    // hold.
    const std::uint64_t theme = model_->show().theme();
    for (const auto& choice : theme ? model_->themeChoices() : std::vector<pb::ListThemesResponse::ThemeSummary>{}) {
      if (choice.theme() == theme) return QString::fromStdString(choice.name());
    }
    return QString("Default");
  });
}

}  // namespace qlm

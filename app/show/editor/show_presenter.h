// A show in the editor column and on the prepare canvas. The show's own editor lies over both
// (show_editor_overlay.h); what it gives the column and the canvas is what shows beneath it.
// Main thread only.
#pragma once

#include <memory>

#include "app/editor/document_presenter.h"
#include "models/show/editor/show_editor_model.h"
#include "models/show/editor/show_editor_panel_model.h"

namespace qlm {

class ShowPresenter final : public DocumentPresenter {
 public:
  explicit ShowPresenter(std::unique_ptr<ShowEditorModel> model);
  ~ShowPresenter() override;

  [[nodiscard]] ShowEditorModel& document() const override { return *model_; }
  [[nodiscard]] ShowEditorPanelModel& chrome() const { return *chrome_; }
  [[nodiscard]] QWidget* makePage(EditorPageModel& page) override;
  [[nodiscard]] std::shared_ptr<PreviewSource> makePreviewSource() override;
  [[nodiscard]] QWidget* makeThemeControl() override;

 private:
  std::unique_ptr<ShowEditorModel> model_;
  std::unique_ptr<ShowEditorPanelModel> chrome_;
};

}  // namespace qlm

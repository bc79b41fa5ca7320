// A passage in the editor column and on the prepare canvas. Main thread only.
#pragma once

#include <memory>

#include "app/editor/document_presenter.h"
#include "models/scripture/passage/passage_editor_model.h"

namespace qlm {

class PassagePresenter final : public DocumentPresenter {
 public:
  explicit PassagePresenter(std::unique_ptr<PassageEditorModel> model) : model_(std::move(model)) {}

  [[nodiscard]] PassageEditorModel& document() const override { return *model_; }
  [[nodiscard]] QWidget* makePage(EditorPageModel& page) override;
  [[nodiscard]] std::shared_ptr<PreviewSource> makePreviewSource() override;
  [[nodiscard]] QWidget* makeThemeControl() override;

 private:
  std::unique_ptr<PassageEditorModel> model_;
};

}  // namespace qlm

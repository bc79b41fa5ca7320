// A song in the editor column, in a window of its own and on the prepare canvas. Main thread only.
#pragma once

#include <memory>

#include "app/editor/document_presenter.h"
#include "models/song/editor/song_editor_view_model.h"

namespace qlm {

class SongDocumentPresenter final : public DocumentPresenter {
 public:
  explicit SongDocumentPresenter(std::shared_ptr<SongEditorViewModel> model) : model_(std::move(model)) {}

  [[nodiscard]] SongEditorViewModel& document() const override { return *model_; }
  [[nodiscard]] QWidget* makePage(EditorPageModel& page) override;
  [[nodiscard]] std::shared_ptr<PreviewSource> makePreviewSource() override;
  [[nodiscard]] QWidget* makeThemeControl() override;
  [[nodiscard]] QWidget* makeNoteRow(FilmstripModel& film) override;

 private:
  std::shared_ptr<SongEditorViewModel> model_;
};

}  // namespace qlm

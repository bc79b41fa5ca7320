// Offers the slides of an open passage to the filmstrip. It does not keep its editor alive. Main
// thread only.
#pragma once

#include <QPointer>

#include "models/scripture/passage/passage_editor_model.h"

namespace qlm {

class PassagePreviewSource final : public PreviewSource {
 public:
  explicit PassagePreviewSource(PassageEditorModel& editor);

  [[nodiscard]] std::optional<pb::DocumentRef> document() const override;
  [[nodiscard]] std::uint64_t revision() const override { return editor_ ? editor_->revision() : 0; }
  [[nodiscard]] PreviewKey readState() const override;
  PreviewRead makeRead() override;
  [[nodiscard]] PreviewCursor cursor() const override;
  bool select(int index) override { return editor_ && editor_->selectSlide(index); }
  bool open(int index) override { return select(index); }
  // The engine draws no passage for the stage.
  [[nodiscard]] bool offersStage() const override { return false; }

 private:
  std::vector<PreviewSlide> take(const PreviewRead::Slides& slides, std::uint64_t themePlaylist);

  QPointer<PassageEditorModel> editor_;
  // Of the slides in the last read.
  int count_ = 0;
};

}  // namespace qlm

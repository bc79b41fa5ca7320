// Offers a show's slides to the filmstrip, and keeps the filmstrip's current slide and the words
// caret in step. The editor hands out its one source, so that re-attaching it keeps the current slide
// and the pictures. Main thread only.
#pragma once

#include <QPointer>
#include <optional>
#include <vector>

#include "models/editor/filmstrip/preview_source.h"

namespace qlm {

class ShowEditorModel;

class ShowPreviewSource final : public PreviewSource {
 public:
  explicit ShowPreviewSource(ShowEditorModel& editor);

  [[nodiscard]] std::optional<pb::DocumentRef> document() const override;
  [[nodiscard]] std::uint64_t revision() const override;
  [[nodiscard]] PreviewKey readState() const override;
  PreviewRead makeRead() override;
  void noteCursor() override;
  [[nodiscard]] PreviewCursor cursor() const override { return {.current = current_}; }
  bool select(int index) override;
  bool open(int index) override;
  [[nodiscard]] std::optional<PreviewKey> stageContext() const override;
  // A show's thumbnails are always drawn for the audience.
  [[nodiscard]] bool drawsStageThumbnails() const override { return false; }

  [[nodiscard]] int count() const { return count_; }

 private:
  std::vector<PreviewSlide> take(const PreviewRead::Slides& derived, const pb::Show& show);
  void makeCurrent(int index);

  QPointer<ShowEditorModel> editor_;
  int count_ = 0;
  int current_ = -1;
  std::optional<int> seenCaretLine_;
};

}  // namespace qlm

// A show open in its editor over a real engine, with its stage on the first slide, for the stage's
// and the strip's tests.
#pragma once

#include <QSizeF>

#include "models/chrome/toast_model.h"
#include "models/show/editor/show_editor_model.h"
#include "models/show/stage/stage_model.h"
#include "models/show/strip/strip_model.h"
#include "tests/support/models/model_test.h"

namespace qlm_test {

class ShowStageTest : public ModelTest {
 protected:
  explicit ShowStageTest(const std::vector<std::string>& slides = {"Welcome\nto church", "Notices"})
      : showId(add_show(engine, "Sunday", slides)), editor(core, showId) {
    editor.onRefusal = recordRefusals();
    editor.toast = &toast;
    EXPECT_TRUE(editor.open());
    editor.currentSlide = 0;
    stage.keep();
  }

  // A canvas point in the view's points.
  [[nodiscard]] QPointF at(double x, double y) const { return {x * view.width(), y * view.height()}; }
  [[nodiscard]] QPointF centre(const qlm::ShowStageBox& box) const {
    return at(box.bounds.x + box.bounds.width / 2, box.bounds.y + box.bounds.height / 2);
  }
  [[nodiscard]] QString nextUndo() {
    editor.refreshUndoState();
    return editor.undoState().nextUndoLabel;
  }
  [[nodiscard]] std::uint32_t depth() {
    editor.refreshUndoState();
    return editor.undoState().undoDepth;
  }
  [[nodiscard]] const pb::Slide& slide(int index = 0) const { return editor.show().slides(index); }
  [[nodiscard]] std::vector<pb::StageElementKind> kindsSelected() const {
    std::vector<pb::StageElementKind> kinds;
    for (const auto& box : stage.selection()) kinds.push_back(box.kind);
    return kinds;
  }
  // Inserts a box and answers it as the stage then selects it.
  qlm::ShowStageBox inserted(qlm::ShowStageInsertKind kind) {
    EXPECT_TRUE(stage.insert(kind));
    EXPECT_EQ(stage.selection().size(), 1U);
    return stage.selection().empty() ? qlm::ShowStageBox() : stage.selection().front();
  }

  const std::uint64_t showId;
  qlm::ToastModel toast{clock};
  qlm::ShowEditorModel editor;
  qlm::ShowStageModel& stage = editor.stage();
  const QSizeF view{1600, 900};
};

}  // namespace qlm_test

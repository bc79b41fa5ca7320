// A show editor over a real engine, on a blank show made as the shows deck makes one.
#pragma once

#include "models/show/editor/show_editor_model.h"
#include "models/show/show_picker_model.h"
#include "tests/support/models/model_test.h"

namespace qlm_test {

class ShowEditorTest : public ModelTest {
 protected:
  ShowEditorTest() {
    editor.onRefusal = recordRefusals();
    EXPECT_TRUE(editor.open());
  }

  static std::uint64_t blankShow(qlm::CoreClient& core) {
    qlm::ShowPickerModel picker(core);
    return picker.createBlankShow().value_or(0);
  }

  pb::Show stored() const { return engine.call<pb::GetShowRequest>("show: {}", editor.showId()).show(); }

  // Each slide's static words, one slide a string.
  QStringList storedWords() const {
    QStringList slides;
    for (const pb::Slide& slide : stored().slides()) {
      QStringList words;
      for (const pb::Element& element : slide.elements()) {
        if (element.has_text() && element.text().content().has_static_text())
          words << qlm::qs(element.text().content().static_text());
      }
      slides << words.join("|");
    }
    return slides;
  }

  QString lastStep() const {
    return qlm::qs(
        engine.call<pb::GetUndoStateRequest>("document { show: {} }", editor.showId()).next_undo_label());
  }

  qlm::ShowEditorModel editor{core, blankShow(core)};
};

}  // namespace qlm_test

// How a show's text slide is laid out: its layout button, the picker's tiles with Auto first, changing
// the layout, and a picture of the slide under each tile, drawn off the main thread. Part of
// ShowEditorModel; main thread only, but for the pictures.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "models/show/editor/show_layout_values.h"
#include "platform/work_queue.h"

namespace qlm {

class ShowEditorModel;

class ShowLayouts {
 public:
  static inline const QString editLabel = "Change layout";
  static inline const QString autoLayoutId = "auto";
  static inline const QString placedLayoutTitle = "Placed";
  static constexpr std::uint32_t previewWidth = 380;
  static constexpr std::uint32_t previewHeight = 214;

  explicit ShowLayouts(ShowEditorModel& editor) : editor_(editor) {}

  // None on a slide that the words cannot say.
  [[nodiscard]] std::optional<ShowLayoutButton> layoutButton(int slide) const;
  [[nodiscard]] std::vector<ShowLayoutChoice> layoutChoices(int slide) const;
  [[nodiscard]] QString layoutRowTitle(int slide) const;
  // By tile id; answers whether the engine applied it.
  bool setLayout(int slide, const QString& id);
  // Publishes the slide with no pictures, then its pictures once drawn. A later pass overtakes this one,
  // which then draws no more tiles.
  void drawLayoutPreviews(int slide);

 private:
  ShowEditorModel& editor_;
  Generation passes_;
};

}  // namespace qlm

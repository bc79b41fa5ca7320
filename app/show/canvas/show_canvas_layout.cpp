/*
 * Works out from the canvas's width where the 16:9 stage, the filmstrip and the row's items go.
 */
#include "app/show/canvas/show_canvas_layout.h"

#include <algorithm>
#include <cmath>

namespace qlm {

ShowCanvasLayout ShowCanvasLayout::of(int width, bool isGrid, int rowWidth) {
  const int content = std::max(0, width - 2 * margin);
  const int stageHeight = int(std::lround(content * 9.0 / 16.0));
  ShowCanvasLayout layout;
  if (isGrid) {
    layout.rowTop = margin;
  } else {
    layout.stage = QRect(margin, margin, content, stageHeight);
    layout.rowTop = stageHeight + 28;
  }
  // Width 632 with a row of 100: content is 600, the stage 338 high, the filmstrip 492 wide; the
  // items run from 516 to 616.
  layout.filmWidth = rowWidth > 0 ? std::max(0, content - (rowWidth + rowGap)) : content;
  layout.rowLeft = margin + content - rowWidth;
  return layout;
}

int ShowCanvasLayout::height(int rowTop, int rowHeight, int room) {
  return std::max(rowTop + std::max(rowHeight, 0) + margin, room);
}

}  // namespace qlm

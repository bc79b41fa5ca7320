// Where the show canvas puts the stage and the row below it. Pure; any thread.
#pragma once

#include <QRect>

namespace qlm {

struct ShowCanvasLayout {
  static constexpr int margin = 16;
  static constexpr int rowGap = 8;

  QRect stage;      // Empty in the grid of all slides.
  int rowTop = 0;   // Where the filmstrip and the row's items start.
  int filmWidth = 0;
  int rowLeft = 0;  // Where the first of the row's items starts, so that the last ends at the margin.

  // `rowWidth` is the width of the items right of the filmstrip, with their gaps; 0 for none.
  [[nodiscard]] static ShowCanvasLayout of(int width, bool isGrid, int rowWidth);
  // The canvas's height for a row this high, never less than the room it is shown in.
  [[nodiscard]] static int height(int rowTop, int rowHeight, int room);
};

}  // namespace qlm

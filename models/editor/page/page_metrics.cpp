/*
 * Picks title size and side padding from the title's length and the page's width.
 */
#include "models/editor/page/page_metrics.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

namespace qlm {

bool EditorPageTitle::isLong(const QString& title) {
  QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, title);
  // Counting stops at 25, however long the title is.
  int count = 0;
  while (count <= longThreshold && characters.toNextBoundary() > 0) ++count;
  return count > longThreshold;
}

int EditorPageMetrics::sidePaddingFor(int width) {
  // At width 440 the share is 120 / 240 = 0.5, which gives a padding of 36.
  const double share = std::clamp(double(width - floorWidth) / (fullPaddingWidth - floorWidth), 0.0, 1.0);
  return int(std::lround(std::lerp(floorPadding, sidePadding, share)));
}

}  // namespace qlm

// The drawer's way of offering a small choice: a dark track with the chosen segment lit. Main thread
// only.
#pragma once

#include "app/kit/controls/button.h"

namespace qlm {

struct SegmentFace {
  QString label;
  // Empty for none.
  QString icon;
};

// Each segment is identified by the row's identifier and its label. Pressing the lit one does nothing.
[[nodiscard]] ui::View segmentedRow(const QString& identifier, const std::vector<SegmentFace>& faces,
                                    const ui::Value<int>& selected, const std::function<void(int)>& choose);

}  // namespace qlm

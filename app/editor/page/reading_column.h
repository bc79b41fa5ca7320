// The centred column of at most the page's measure in which the editor sets everything. Main thread only.
#pragma once

#include "app/kit/layout/stacks.h"
#include "models/editor/page/page_metrics.h"

namespace qlm {

// The content keeps at least `gutter` from each side, less the `overhang` by which it is wider than
// the column.
ui::View readingColumn(QWidget* content, ui::Value<int> gutter, ui::Value<int> overhang = 0);

// Keeps `gutter` at the side padding that suits the page's width.
ui::View followingGutter(ui::View page, const ui::State<int>& gutter);

}  // namespace qlm

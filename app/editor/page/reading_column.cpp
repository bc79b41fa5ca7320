/*
 * Centres content between two equal side boxes and keeps their gutter in step with the page's
 * width.
 */
#include "app/editor/page/reading_column.h"

namespace qlm {

using namespace ui;

View readingColumn(QWidget* content, Value<int> gutter, Value<int> overhang) {
  // With a gutter of 40 and an overhang of 8, each side is 32 wide and the content may be 16 wider
  // than the measure, so the column itself still starts 40 in.
  const auto side = [=] { return box().width([=] { return gutter() - overhang(); }).rigid(); };
  return row({.align = Align::fill, .justify = Align::center}, side(),
             box(content).expandX().maxWidth([=] { return EditorPageMetrics::measure + 2 * overhang(); }), side())
      .expandX();
}

View followingGutter(View page, const State<int>& gutter) {
  return page.onResize([gutter](QSize size) { gutter.set(EditorPageMetrics::sidePaddingFor(size.width())); });
}

}  // namespace qlm

#include "app/editor/page/page_host.h"

#include "app/editor/page/editor_page_model.h"
#include "app/editor/page/page_actions.h"
#include "app/editor/pane_band.h"
#include "app/kit/layout/dynamic.h"

namespace qlm {

using namespace ui;

View editorPageHost(EditorPageModel& page, ActionsBar bar) {
  const auto shownPage = switchOn(page.subject, [&page](const EditorPageModel::Subject& subject) -> View {
    return subject ? box(subject->makePage(page)).keep(subject) : box();
  });
  const View actions = bar == ActionsBar::drawn
                           ? row({.padding = {12, 0}}, spacer(), editorPageActions(page)).height(paneBandHeight)
                           : View();
  return column({.align = Align::fill}, actions, shownPage.transition().expand());
}

}  // namespace qlm

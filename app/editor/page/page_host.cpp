/*
 * Shows the page that the current subject makes for itself, with the page's actions in a band
 * above if the caller asks for them. A change of subject replaces the page, or leaves an empty box
 * when there is none.
 */
#include "app/editor/page/page_host.h"

#include "app/editor/page/editor_page_model.h"
#include "app/editor/page/page_actions.h"
#include "app/editor/document_presenter.h"
#include "app/editor/pane_band.h"
#include "app/kit/layout/dynamic.h"
#include "models/editor/page/editor_page_document.h"

namespace qlm {

using namespace ui;

namespace {

// The document a page shows, as the messages' document reference numbers its kinds.
ShownDocument shownDocument(const EditorPageDocument& document) {
  // A kind that is not listed gives an empty `ShownDocument`, without the page's id.
  switch (document.pageKind()) {
    case EditorPageKind::song: return {pb::DocumentRef::kSong, document.pageId()};
    case EditorPageKind::show: return {pb::DocumentRef::kShow, document.pageId()};
    case EditorPageKind::passage: return {pb::DocumentRef::kPassage, document.pageId()};
    default: return {};
  }
}

}  // namespace

View editorPageHost(EditorPageModel& page, ActionsBar bar) {
  const auto shownPage = switchOn(page.subject, [&page](const EditorPageModel::Subject& subject) -> View {
    return subject ? box(subject->makePage(page)).keep(subject).showsDocument(shownDocument(subject->document()))
                   : box();
  });
  // The bar stands outside the switched page, so the page's transition does not carry it along.
  const View actions = bar == ActionsBar::drawn
                           ? row({.padding = {12, 0}}, spacer(), editorPageActions(page)).height(paneBandHeight)
                           : View();
  return column({.align = Align::fill}, actions, shownPage.transition().expand());
}

}  // namespace qlm

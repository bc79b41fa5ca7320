/*
 * Assembles the editor column and switches it between two contents: the page host while `page` has
 * a subject, and the editor surface host otherwise. `show` sets only the subject, and the
 * conditions made in the constructor follow it, for the band's actions as well as for the content.
 * The origin line follows `origin`, which is set apart from the subject.
 */
#include "app/editor/editor_column.h"

#include "app/editor/page/page_actions.h"
#include "app/editor/page/page_host.h"
#include "app/editor/pane_band.h"
#include "app/editor/surface/media_page.h"
#include "app/editor/surface/surface_host.h"
#include "app/kit/layout/dynamic.h"
#include "app/kit/layout/section.h"
#include "app/preview/pane_views.h"
#include "models/editor/surface/editor_surface_model.h"

namespace qlm {

using namespace ui;

namespace {

View originLine(const Published<std::optional<EditorOrigin>>& origin) {
  const auto runs = [&origin]() -> TextRuns {
    // An absent origin hides the line, but the runs still need parts to read, so they get empty
    // ones.
    const auto parts = origin() ? origin()->parts() : EditorOrigin::Parts();
    return {{parts.lead}, {parts.strong, tokens::textTertiary, Weight::medium}, {parts.trail}};
  };
  return richText(runs)
      .font(tokens::textBody)
      .ink(tokens::textPlaceholder)
      .visible([&origin] { return origin->has_value(); })
      .id("prepare-editor-origin");
}

}  // namespace

SongEditorColumnController::SongEditorColumnController(EditorSurfaceModel& surface,
                                                       MediaThumbnailLoader& thumbnails) {
  const auto hasDocument = [this] { return page.subject() != nullptr; };
  // Holds `hasDocument` by copy, since the condition is asked again after the constructor's locals
  // are gone. A document hides the media actions even if the surface is still on media.
  const auto showsMedia = [&surface, hasDocument] {
    return !hasDocument() && surface.surface() == EditorSurface::media;
  };
  const auto caption = row({.spacing = 8, .align = Align::baseline},
                           paneKindLabel("Editor").rigid().id("prepare-editor-caption"), originLine(origin));
  const auto actions = row(editorPageActions(page), when(showsMedia, [&] { return mediaPageActions(surface); }));
  const auto band = row({.padding = {12, 0}}, caption, spacer(12), actions.id("prepare-editor-actions"));
  const auto content = when(
      hasDocument, [this] { return editorPageHost(page); }, [&] { return editorSurfaceHost(surface, thumbnails); });

  const auto card = sectionCard(column({.align = Align::fill}, band.height(paneBandHeight), content.expand().margin(1)),
                                paneBandHeight);
  // `store` is what fills `view_`.
  make<EditorKeyView>(page, card).expand().id("prepare-editor").store(view_);
}

}  // namespace qlm

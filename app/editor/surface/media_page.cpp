/*
 * Builds the page of a media file and the add and menu buttons that go with it. Both take the
 * media model from the surface and read it through functions, so that the views can follow its
 * changes. Adding goes to the media model, while replacing and removing the file go through the
 * surface.
 */
#include "app/editor/surface/media_page.h"

#include "app/editor/page/compact_page.h"
#include "app/editor/page/page_actions.h"
#include "app/kit/layout/dynamic.h"
#include "app/media/editor/media_editor_view.h"
#include "models/editor/page/media_page_values.h"
#include "models/editor/surface/editor_surface_model.h"
#include "models/media/editor/media_editor_model.h"

namespace qlm {

using namespace ui;

View mediaPage(EditorSurfaceModel& surface, MediaThumbnailLoader& thumbnails, const Action& takeFocus,
               const Action& endEditing) {
  MediaEditorModel& media = surface.media();
  // The two actions are copied because this builder is kept and runs after mediaPage has returned;
  // the models and the loader are held by reference and must outlive the view.
  const auto page = [&, takeFocus, endEditing](const EditorPageIdentity&) {
    const Action replaceFile = [&surface] { surface.replaceMediaFile(); };
    return compactEditorPage([&media] { return pageKind(media); },
                             {.title = mediaTitleField(media, endEditing).font(pageTitleFont),
                              .lines = mediaFileChips(media, thumbnails, replaceFile),
                              .body = mediaEditorView(media, thumbnails, replaceFile, takeFocus)});
  };
  return switchOn([&media] { return pageIdentity(media); }, page).transition();
}

View mediaPageActions(EditorSurfaceModel& surface) {
  MediaEditorModel& media = surface.media();
  return row({.spacing = 8},
             editorPageAddButton([&] { return pageAddState(media, surface.playlistTarget()); },
                                 [&] { media.addToPlaylist(); }),
             editorPageMenuButton([&] { return pageMenu(media, surface.playlistTarget()); }, {},
                                  [&](EditorPageMenuAction) { surface.removeMediaFromPlaylist(); }));
}

}  // namespace qlm

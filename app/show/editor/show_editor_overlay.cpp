/*
 * Assembles the editor's view tree and joins the strip to the filmstrip. Slides and words lie in
 * the same work area, and the panel model decides which is visible. Visibility and the shown
 * document are lambdas over the models passed in, so those must outlive the view.
 */
#include "app/show/editor/show_editor_overlay.h"

#include "app/kit/kit.h"
#include "app/show/canvas/show_canvas_view.h"
#include "app/show/editor/show_header.h"
#include "app/show/show_colours.h"
#include "app/show/words/words_editor.h"
#include "models/show/editor/show_editor_panel_model.h"
#include "models/editor/filmstrip/filmstrip_model.h"
#include "models/show/editor/show_editor_model.h"
#include "models/show/strip/strip_model.h"

namespace qlm {

using namespace ui;
namespace colours = show_colours;

View showEditorOverlay(ShowEditorModel& editor, ShowEditorPanelModel& chrome, const ShowEditorParts& parts) {
  ShowStripModel& strip = editor.strip();
  // Set before the strip starts, so that a cursor move during the start already reaches the
  // filmstrip.
  FilmstripModel& film = parts.film;
  // The strip moves the stage and the filmstrip together.
  strip.moveCursor = [&film](int place) { return film.selectSlide(place); };
  strip.start();

  auto* canvas = new ShowCanvasView(editor, film, parts.thumbnails);
  // Both faces stay made, so that switching keeps the canvas's state and the words' caret.
  const auto slides = scrollView(canvas).expand().visible([&chrome] { return !chrome.showsWords(); });
  const auto words = showWordsEditor(editor, parts.thumbnails).visible([&chrome] { return chrome.showsWords(); });
  const auto work = overlay({.align = Align::fill}, slides, words).expand().id("show-editor-work");
  // An empty function would throw when called, so a missing panel becomes a null widget and the
  // box keeps its width.
  QWidget* panelContent = parts.sidePanel ? parts.sidePanel(editor) : nullptr;
  const auto panel = box(panelContent).width(showSidePanelWidth).expandY().fill(colours::sidePanelGround).id(
      "show-editor-side-panel");
  return column({.align = Align::fill}, showEditorHeader(editor, parts.page, chrome, parts.thumbnails),
                row({.align = Align::fill}, work, panel).expand())
      .fill(colours::overlayGround)
      .id("show-editor-overlay")
      .showsDocument([&editor] { return ShownDocument{pb::DocumentRef::kShow, editor.showId()}; });
}

}  // namespace qlm

/*
 * Chooses between three faces for the side panel and keeps the right one on screen. The strip's
 * pick and the stage's selection decide the face; a switch builds it anew only when that decision
 * changes, and each face then follows its own models. The slide face has a second switch inside,
 * on the style scope, which swaps the sections for one slide with those for the whole show. The
 * scope itself lives in the editor, so it is put back to the slide both before the first build and
 * on each showing.
 */
#include "app/show/panels/side_panel.h"

#include "app/kit/controls/panel_controls.h"
#include "app/kit/kit.h"
#include "app/show/canvas/show_toggles.h"
#include "app/show/panels/panel_parts.h"
#include "models/show/editor/show_editor_model.h"
#include "models/show/editor/show_editor_panel_model.h"
#include "models/show/stage/stage_model.h"
#include "models/show/strip/strip_model.h"

namespace qlm {
namespace {

using namespace ui;

// The title and the remove button's enabled state are functions over the strip, so they follow a
// growing or shrinking pick while the face stays in place.
View pickedFace(ShowEditorModel& editor, ShowStripModel& strip) {
  return column({.spacing = 8, .align = Align::fill},
                row({.spacing = 8, .align = Align::baseline},
                    text([&strip] { return strip.pickedTitle(); }, 14, tokens::textSecondary, Weight::semibold)
                        .role(QAccessible::Heading)
                        .id("show-side-panel-heading"),
                    spacer(),
                    showPanelIconButton("remove", ShowStripModel::removeSlidesTip, [&strip] { strip.remove(false); })
                        .enabled([&strip] { return strip.canRemove(); })
                        .id("show-picked-remove")),
                showPickedPanel(editor, strip));
}

// The title for a scope is made with the current slide's number at the time it is asked for, so
// the pill can follow a move to another slide.
View scopeSwitch(ShowEditorModel& editor) {
  return showScopePill([&editor] { return editor.styleScope(); },
                       [&editor](ShowStyleScope scope) { return ShowEditorPanelModel::scopeTitle(scope, editor.currentSlide()); },
                       [&editor](ShowStyleScope scope) { editor.styles.setStyleScope(scope); });
}

// The pill stands outside the switch: choosing a scope replaces the sections below but not the
// control being pressed.
View slideFace(ShowEditorModel& editor, MediaThumbnailLoader* thumbnails) {
  return column({.spacing = 8, .align = Align::fill}, scopeSwitch(editor),
                switchOn([&editor] { return editor.styleScope(); },
                         [&editor, thumbnails](ShowStyleScope scope) -> QWidget* {
                           if (scope == ShowStyleScope::deck) return showDeckSections(editor);
                           return showSlideSections(editor, thumbnails);
                         }));
}

}  // namespace

View showSidePanel(ShowEditorModel& editor, MediaThumbnailLoader* thumbnails) {
  // Both are references obtained from the editor and end up in long-lived callbacks, so the editor
  // has to outlive the panel.
  ShowStageModel& stage = editor.stage();
  ShowStripModel& strip = editor.strip();
  // Every opening of the panel starts on the current slide: set before the scope pill is drawn, so
  // that it does not first show the deck, and again whenever the panel comes back on screen.
  editor.styles.setStyleScope(ShowStyleScope::slide);
  // A pick of several slides wins over a box selected on the stage.
  const auto face = [&stage, &strip] {
    // Only the kind of face comes out of this. Going from one selected box to another gives the
    // same answer, and the element card deals with that change by itself.
    return ShowEditorPanelModel::face(strip.isPickedPanel(), stage.panel().selected.has_value());
  };
  auto faces = switchOn(face, [&editor, &stage, &strip, thumbnails](ShowEditorPanelFace shown) -> QWidget* {
                 switch (shown) {
                   case ShowEditorPanelFace::picked: return pickedFace(editor, strip);
                   case ShowEditorPanelFace::element: return showElementPanelCard(stage, thumbnails);
                   case ShowEditorPanelFace::slide: return slideFace(editor, thumbnails);
                 }
                 // Reached only with a value outside the cases above. Without a default label,
                 // compilers that check enum switches can point out a face that was added but not
                 // handled.
                 return nullptr;
               }).transition(MotionTransition::fade);
  // The content is 240 wide with a margin of 12 on either side, 264 in all. The spacers around it
  // take up the remaining room.
  auto content = column({.spacing = 8, .align = Align::fill}, faces).width(240).margin(12);
  return scrollView(row({.align = Align::start}, column({.align = Align::start}, content, spacer()), spacer()))
      .id("show-side-panel")
      // Every opening of the panel starts on the current slide.
      .onShown([&editor](bool shown) {
        // Hiding the panel also reports here, with false, and leaves the scope alone.
        if (shown) editor.styles.setStyleScope(ShowStyleScope::slide);
      });
}

}  // namespace qlm

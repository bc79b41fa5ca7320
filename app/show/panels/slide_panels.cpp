// The panels that open under the slide face's rows, the slide's note, and the media pickers.
#include "app/kit/controls/panel_controls.h"
#include "app/kit/inspector/inspector.h"
#include "app/kit/kit.h"
#include "app/media/picker/media_picker_view.h"
#include "app/show/panels/panel_parts.h"
#include "app/transitions/transition_picker.h"
#include "models/editor/editor_key_commands.h"
#include "models/show/editor/show_editor_model.h"
#include "models/show/editor/show_editor_panel_model.h"
#include "models/show/stage/stage_model.h"

namespace qlm {

using namespace ui;

namespace {

// Builds the views that a slide's rows open: media pickers, the transition panel, the layout grid
// and the note field. The views keep almost nothing of their own: they read the models through
// closures and send picks straight back, so a change shows when the model is asked again. Both
// pickers end in pickerOver and differ in which picker the stage hands over. The closures hold the
// editor and stage by reference, so those models must outlive the views.
inline constexpr int pickerWidth = 560;

// With no picker or no thumbnail loader the result is a one pixel box, so a popover that asked for
// a view still gets one. In that case done is dropped without being called.
View pickerOver(std::shared_ptr<MediaPickerModel> picker, MediaThumbnailLoader* thumbnails, Action done) {
  if (!picker || !thumbnails) return box().size(1);
  picker->reload();
  // The view takes the model by reference, so keep() is given the shared pointer as well. Without
  // it the last owner could go when this function returns, leaving the view on a dead model.
  return mediaPickerView(*picker, *thumbnails, std::move(done)).width(pickerWidth).keep(picker);
}

// The id, title and current mark are copied out because the closures outlive the reference to
// choice. The current mark is fixed when the tile is made, so a new choice shows once
// showLayoutPanel rebuilds its tiles.
View layoutTile(ShowEditorModel& editor, int slide, const ShowLayoutChoice& choice) {
  const QString id = choice.id;
  const bool current = choice.isCurrent;
  return hoverable([&editor, slide, id, current, title = choice.title](const Published<bool>& hovered) {
           // With no preview at hand the image is empty, and the tile shows just its faint fill.
           const auto picture = [&editor, slide, id]() -> QImage {
             const auto png = editor.layoutPreviews().png(slide, id);
             return png ? QImage::fromData(*png, "PNG") : QImage();
           };
           // Being current wins over hovering, so the chosen tile stays blue under the pointer.
           // Asking hovered() inside the closure lets the ring follow the pointer.
           const auto ring = [&hovered, current] {
             if (current) return tokens::accentBlue;
             return hovered() ? white(0.25) : white(0.14);
           };
           return static_cast<QWidget*>(pressable(column({.spacing = 5, .align = Align::fill},
                                            overlay(box().fill(white(0.05)).expand(),
                                                    ui::picture(picture, Fit::contain).expand(),
                                                    box().radius(5).border(ring, current ? 2 : 1).expand())
                                                .aspect(190.0 / 107.0)
                                                .radius(5)
                                                .clipped(),
                                            text(title, 11, current ? white(0.9) : white(0.49))),
                                     [&editor, slide, id] { editor.layouts.setLayout(slide, id); })
                               .selected(current)
                               .label(title)
                               .expandX()
                               .id("show-editor-layout-" + id));
         })
      .expandX();
}

}  // namespace

View showReplacePicker(ShowStageModel& stage, const ShowStageTarget& target, MediaThumbnailLoader* thumbnails,
                       Action done) {
  // Turns the stage's result into the shared pointer that pickerOver checks for null and keeps
  // with the view.
  return pickerOver(std::shared_ptr<MediaPickerModel>(stage.replacePicker(target)), thumbnails, std::move(done));
}

View showSlideMediaPicker(ShowStageModel& stage, const MediaPickerModel::Kinds& kinds, MediaThumbnailLoader* thumbnails,
                          Action done) {
  return pickerOver(stage.slideMediaPicker(kinds), thumbnails, std::move(done));
}

View showSlideTransitionPanel(ShowEditorModel& editor) {
  ShowStageModel& stage = editor.stage();
  // A slide without a transition of its own gives an empty slideTransition. The picker is then
  // handed builtIn as a stand-by pick, while noneChosen tells it that nobody chose that.
  return column({.spacing = 10, .align = Align::fill},
                transitionPickerView({.pick = [&stage] { return stage.slideTransition().value_or(TransitionPick::builtIn); },
                                      .identifier = "show-slide-transition",
                                      .noneChosen = [&stage] { return !stage.slideTransition().has_value(); },
                                      .choose = [&stage](const TransitionPick& pick) { stage.pickTransition(pick); }}),
                when([&stage] { return stage.slideTransition().has_value(); },
                     [&stage] {
                       // Removing the transition empties slideTransition, which also makes the
                       // condition around this button false, so the button goes with it.
                       return button(ShowEditorPanelModel::useDeckTransition, [&stage] { stage.removeTransition(); })
                           .look(looks::subtle)
                           .id("show-slide-transition-remove");
                     }))
      .id("show-slide-transition-panel");
}

View showLayoutPanel(ShowEditorModel& editor, int slide) {
  return column({.spacing = 10, .align = Align::fill},
                text("Auto follows the content: it changes when you add or remove a QR, a countdown or text.", 11,
                     white(0.49))
                    .wrap()
                    .id("show-editor-layout-hint"),
                rebuild([&editor, slide] {
                  std::vector<QWidget*> tiles;
                  for (const auto& choice : editor.layouts.layoutChoices(slide))
                    tiles.push_back(layoutTile(editor, slide, choice));
                  return static_cast<QWidget*>(grid({.spacing = 10, .columns = 2}, tiles));
                }))
      .onShown([&editor, slide, asked = std::make_shared<bool>(false)](bool shown) {
        // A call with shown false stops before the exchange and leaves the flag alone. The calls
        // false, true, false, true therefore ask for previews once, at the first true. The flag
        // belongs to this panel, so a newly built one asks again.
        if (shown && !std::exchange(*asked, true)) editor.layouts.drawLayoutPreviews(slide);
      })
      .id("show-layout-panel");
}

View showNoteField(ShowEditorModel& editor) {
  // Keyed on the note's slide: another slide gets a new field, and no slide gives no row. Reading
  // the note uses the slide fixed here, but typing, leaving and undo pass none, so editor.notes
  // settles where those go.
  return switchOn([&editor] { return editor.notes.noteSlide(); }, [&editor](std::optional<int> slide) -> QWidget* {
    if (!slide) return nullptr;
    const int at = *slide;
    return panelRow(ShowEditorPanelModel::noteTitle,
                    noteField({.note = [&editor, at] { return editor.notes.slideNote(at); },
                               .type = [&editor](const QString& text) { editor.notes.typeNote(text); },
                               .leave = [&editor] { editor.notes.leaveNote(); },
                               .command =
                                   [&editor](UndoCommand command) {
                                     // Anything other than undo is sent as redo, so a further
                                     // UndoCommand value would need a case of its own here.
                                     editor.notes.noteCommand(command == UndoCommand::undo ? SongEditorKeyCommand::undo
                                                                                           : SongEditorKeyCommand::redo);
                                   }})
                        .placeholder(ShowEditorPanelModel::notePlaceholder)
                        .label(ShowEditorPanelModel::noteTitle)
                        .id("show-canvas-note")
                        .expandX());
  });
}

}  // namespace qlm

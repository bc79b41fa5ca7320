// The parts of the show editor's side panel, each over the models it reads. Main thread only.
#pragma once

#include "app/kit/view/view.h"
#include "models/media/media_picker_model.h"
#include "models/show/editor/show_style_values.h"
#include "models/show/stage/stage_values.h"

namespace qlm {

class MediaThumbnailLoader;
class ShowEditorModel;
class ShowStageModel;
class ShowStripModel;

// The current slide: background, transition, sound, layout, tidying, note and what is on it.
ui::View showSlideSections(ShowEditorModel& editor, MediaThumbnailLoader* thumbnails);
// The whole show: its theme, its styles and a reset to the theme.
ui::View showDeckSections(ShowEditorModel& editor);
// Several picked slides at once: one fill, one transition, a duplicate.
ui::View showPickedPanel(ShowEditorModel& editor, ShowStripModel& strip);
// The one box selected on the stage; nothing without one.
ui::View showElementPanelCard(ShowStageModel& stage, MediaThumbnailLoader* thumbnails);

// The words' look of a text or clock box.
ui::View showTextInspector(ShowStageModel& stage, const ShowStageElementPanel& panel);
ui::View showOnThisSlide(ShowStageModel& stage);
// One style of the show at the current scope, as `item` reads it now.
ui::View showStyleChip(ShowEditorModel& editor, ShowStyleKey key, std::function<std::optional<ShowStyleItem>()> item);
// A lower third's, a QR code's or a countdown's own settings; nothing for other boxes.
ui::View showElementBlockRows(ShowEditorModel& editor, std::uint32_t element);
ui::View showCountdownInspector(ShowEditorModel& editor, int slide);
// `open` shows the four fields; it outlives new values of the same element.
ui::View showBoxSection(ShowStageModel& stage, const ShowStageElementPanel& panel, ui::State<bool> open);
ui::View showArrangeRow(ShowStageModel& stage);
ui::View showSlideTransitionPanel(ShowEditorModel& editor);
ui::View showNoteField(ShowEditorModel& editor);
ui::View showLayoutPanel(ShowEditorModel& editor, int slide);

// A picker of the library's media for replacing a picture's or a video's file, or for adding media
// to the current slide. Each is made afresh when shown; `done` closes what holds it.
ui::View showReplacePicker(ShowStageModel& stage, const ShowStageTarget& target, MediaThumbnailLoader* thumbnails,
                           ui::Action done);
ui::View showSlideMediaPicker(ShowStageModel& stage, const MediaPickerModel::Kinds& kinds,
                              MediaThumbnailLoader* thumbnails, ui::Action done);

// A swatch of a colour given as text, ringed while `ringed`.
ui::View showSwatchFace(const QString& hex, int size, ui::Value<bool> ringed);
// A plain button showing a small icon in the quiet ink, named by its tip.
ui::Button showPanelIconButton(const QString& icon, const QString& tip, ui::Action action);

}  // namespace qlm

// The small parts that the song page and its panels are made of. The model must outlive each of
// them. Main thread only.
#pragma once

#include <QString>
#include <functional>

#include "app/kit/controls/button.h"
#include "app/kit/controls/field.h"
#include "models/song/song_page.h"

namespace qlm {

class FocusRequest;
class SongEditorViewModel;

// An opacity that fades in and out with a condition.
[[nodiscard]] ui::Value<double> shownWhile(ui::Value<bool> condition, MotionToken token = MotionToken::hover);

// Runs `focus` for each request, as soon as the view is on screen.
ui::View honouring(FocusRequest& request, ui::View view, ui::Action focus);

// Makes a press open a panel below the button, for as long as `isOpen` holds.
ui::Button withPanel(ui::Button button, const ui::State<bool>& isOpen, const QString& panelId, ui::Builder content);

struct PopItem {
  QString title;
  ui::Action action;
  ui::Value<bool> isChecked = false;
  // A short mark at the right.
  QString shortcut;
};

// One row of a panel's menu.
ui::View songPopItem(PopItem item);
ui::View songPopRule();

ui::View songTitleField(SongEditorViewModel& editor);
// A property as quiet text that is edited in place, and stored as it is typed.
ui::Field songTextValue(SongEditorViewModel& editor, SongPropertyField field);
// The tags as chips that wrap, and a field for more.
ui::View songTagsValue(SongEditorViewModel& editor);

}  // namespace qlm

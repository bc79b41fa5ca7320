// The views of the editor column's media page, which shows them in this order. They follow the model
// from one file to the next, so build them once. Main thread only.
#pragma once

#include "app/kit/controls/field.h"

namespace qlm {

class MediaEditorModel;
class MediaThumbnailLoader;

// Renames the file. It is bare: give it the page's title font. `endEditing` runs after Return or Escape.
ui::Field mediaTitleField(MediaEditorModel& media, ui::Action endEditing);

// The file's name, which opens its details, then its resolution, its size and any warning.
ui::View mediaFileChips(MediaEditorModel& media, MediaThumbnailLoader& thumbnails, ui::Action replaceFile);

// The scrolling column of settings. `takeFocus` gives the page the keyboard, so that its keys work
// after a click on a transport or on the trim track.
ui::View mediaEditorView(MediaEditorModel& media, MediaThumbnailLoader& thumbnails, ui::Action replaceFile,
                         ui::Action takeFocus);

}  // namespace qlm

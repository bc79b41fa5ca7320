// The theme editor's canvas: the engine's picture of the open theme, letterboxed to its shape, with
// the guides and a frame for each text role of the sample over it. Frames are selected, moved and
// resized with the pointer. The model must outlive it. Main thread only.
#pragma once

#include <QWidget>
#include <functional>

namespace qlm {

class ThemeEditorModel;

// `takeFocus` gives the keyboard back to the editor's host, so that the arrows nudge.
QWidget* themeCanvasView(ThemeEditorModel& model, std::function<void()> takeFocus);

}  // namespace qlm

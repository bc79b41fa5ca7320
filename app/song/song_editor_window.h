// A window that edits one song beside the console. The song editor presenter owns it. Main thread only.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "app/editor/page/editor_page_model.h"

namespace qlm {

class SongEditorViewModel;

class SongEditorWindowController {
 public:
  explicit SongEditorWindowController(const std::shared_ptr<SongEditorViewModel>& model);
  // Hiding commits whatever is being typed, while the model is still there.
  ~SongEditorWindowController() { window_->hide(); }

  EditorPageModel page;
  // The window is still inside its own event, so destroy the controller later.
  std::function<void()> onClosed;

  [[nodiscard]] QWidget& window() const { return *window_; }
  void bringToFront() const;

 private:
  std::unique_ptr<QWidget> window_;
};

}  // namespace qlm

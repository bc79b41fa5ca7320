// Asks the operator for media files with the desktop's file dialog. Main thread only.
//
//   OpenPanelMediaPicker{.allowsMultipleSelection = true}.pickMediaFiles(window,
//       [&](const MediaFilePicking& picked) { live.imports.importAndInsertMedia(picked); });
#pragma once

#include "models/media/media_import.h"

class QWidget;

namespace qlm {

struct OpenPanelMediaPicker {
  bool allowsMultipleSelection = false;
  QStringList extensions = MediaImport::pickerExtensions();

  // The dialog does not block, so the models are handed a picking that already has its answer. `then`
  // does not run after a cancel, or once `near` has gone.
  void pickMediaFiles(QWidget* near, std::function<void(const MediaFilePicking& picked)> then) const;
};

}  // namespace qlm

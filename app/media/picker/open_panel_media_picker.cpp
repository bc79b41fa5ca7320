/*
 * Opens the file chooser for one file or several and hands the chosen paths on as a picking that
 * merely returns them.
 */
#include "app/media/picker/open_panel_media_picker.h"

#include "app/kit/popups/file_chooser.h"

namespace qlm {

void OpenPanelMediaPicker::pickMediaFiles(QWidget* near,
                                          std::function<void(const MediaFilePicking&)> then) const {
  const ui::FileChoice choice{.title = "Import Media", .kind = "Media", .extensions = extensions};
  const auto chosen = [then = std::move(then)](const QStringList& paths) { then([paths] { return paths; }); };
  if (allowsMultipleSelection) {
    ui::chooseFiles(near, choice, chosen);
  } else {
    // One path becomes a list of one, so both choosers end in the same callback.
    ui::chooseFile(near, choice, [chosen](const QString& path) { chosen({path}); });
  }
}

}  // namespace qlm

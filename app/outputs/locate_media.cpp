/*
 * Asks for the file that a missing media item should now point at, and sends the engine its path
 * relative to the library's folder.
 */
#include "app/outputs/locate_media.h"

#include <QDir>

#include "app/kit/popups/file_chooser.h"
#include "platform/strings.h"

namespace qlm {

void locateMedia(QWidget* near, CoreClient& core, const QString& libraryRoot, std::uint64_t media,
                 const RefusalHandler& onRefusal) {
  // Copies the root and the refusal handler, since the chooser may answer after this function
  // returns.
  const auto relink = [=, &core](const QString& path) {
    const QString hint = QDir(libraryRoot).relativeFilePath(path);
    // For a root of /lib, /other/a.png becomes ../other/a.png and is refused here, before any
    // request.
    if (hint.startsWith("../")) {
      return onRefusal({.message = "That file is outside the library's folder. Import it to bring it back."});
    }
    pb::RelinkMediaRequest request;
    request.set_media(media);
    request.set_new_path_hint(utf8(hint));
    core.ask(request, onRefusal);
  };
  ui::chooseFile(near, {.title = "Locate the missing file", .acceptTitle = "Choose", .folder = libraryRoot},
                 relink);
}

}  // namespace qlm

// Lets the operator point a media item whose file went missing at where that file is now. Main thread
// only.
#pragma once

#include "models/client/core_client.h"

class QWidget;

namespace qlm {

// The engine takes only the very same file, somewhere in the library's folder.
void locateMedia(QWidget* near, CoreClient& core, const QString& libraryRoot, std::uint64_t media,
                 const RefusalHandler& onRefusal);

}  // namespace qlm

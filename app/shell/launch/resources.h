// The files that are installed with the program, in ../share/quillmere. Any thread.
#pragma once

#include <QCoreApplication>
#include <filesystem>

#include "platform/strings.h"

namespace qlm {

[[nodiscard]] inline std::filesystem::path resourceFolder() {
  return toPath(QCoreApplication::applicationDirPath()).parent_path() / "share/quillmere";
}

}  // namespace qlm

// Where the build puts the real KJV and WEB, seen from a test or benchmark program.
#pragma once

#include <filesystem>

namespace qlm_test {

inline std::filesystem::path bundled_bibles() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() /
         "share/quillmere/bibles";
}

}  // namespace qlm_test

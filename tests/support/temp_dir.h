// A fresh folder for one test, removed with everything in it when the test ends.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "core/qlm-base/files.h"

namespace qlm_test {

class TempDir {
 public:
  TempDir() {
    std::string name = std::filesystem::temp_directory_path() / "quillmere-test-XXXXXX";
    if (mkdtemp(name.data()) == nullptr) throw qlm_base::FileError("create " + name, errno);
    path_ = std::filesystem::canonical(name);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  [[nodiscard]] std::filesystem::path operator/(const std::filesystem::path& relative) const {
    return path_ / relative;
  }

  // Writes a file, making the folders above it, and answers its path.
  std::filesystem::path write(const std::filesystem::path& relative, std::string_view bytes) const {
    const std::filesystem::path file = path_ / relative;
    qlm_base::make_directories(file.parent_path());
    qlm_base::File::create(file).write(bytes);
    return file;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace qlm_test

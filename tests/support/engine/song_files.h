// What the library's song files hold, read straight from the disk: for tests of what has been saved.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "core/qlm-base/files.h"
#include "tests/support/engine/test_core.h"

namespace qlm_test {

// Whether some song file in the library holds these words.
inline bool is_song_on_disk(const TestCore& home, std::string_view words) {
  const auto folder = home.root() / "songs";
  if (!std::filesystem::is_directory(folder)) return false;
  return std::ranges::any_of(std::filesystem::directory_iterator(folder), [&](const auto& file) {
    return file.path().extension() == ".qlmsong" &&
           qlm_base::read_file_if_present(file.path()).value_or("").contains(words);
  });
}

}  // namespace qlm_test

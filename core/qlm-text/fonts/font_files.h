// Finding font files and reading them, which is the slow part of loading a font and so happens
// before the font database is touched. Any thread; what cannot be listed or read is passed over.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/qlm-base/hash.h"

namespace qlm_text {

bool has_font_extension(const std::filesystem::path& path);

// A folder's own font files by name, then those of its subfolders. Links are not followed.
std::vector<std::filesystem::path> font_files(const std::filesystem::path& folder);

// Where a library keeps the fonts that travel with it.
std::filesystem::path preset_font_dir(const std::filesystem::path& library_root);

// The system's font folders, then the user's.
std::vector<std::filesystem::path> system_font_dirs();

// A font file in memory.
struct PreloadedFace {
  std::filesystem::path path;
  bool is_font = false;
  std::shared_ptr<const std::string> bytes;  // null when the file could not be read
  qlm_base::Digest hash{};

  static PreloadedFace read(const std::filesystem::path& path);
};

}  // namespace qlm_text

/*
 * Lists the font files under a folder, names the folders to look in, and loads one file with its
 * hash. A folder is read once into sorted files and subfolders; the files are filtered by
 * extension and the subfolders then walked the same way. Listing errors shorten the list, and a
 * file that cannot be read leaves the bytes null.
 */
#include "core/qlm-text/fonts/font_files.h"

#include <algorithm>
#include <cstdlib>

#include "core/qlm-base/files.h"
#include "core/qlm-base/text/text.h"

namespace qlm_text {
namespace {

namespace fs = std::filesystem;

struct Listing {
  std::vector<fs::path> files;
  std::vector<fs::path> folders;
};

// Directory order is unspecified, so both lists are sorted to make the result repeatable. An error
// midway keeps what was found so far.
Listing collect_dir(const fs::path& folder) {
  Listing listing;
  std::error_code error;
  for (fs::directory_iterator entry(folder, error); !error && entry != fs::directory_iterator();
       entry.increment(error)) {
    std::error_code unreadable;
    // The link itself is examined, so it counts as neither file nor folder, and a link loop cannot
    // recurse for ever.
    const fs::file_type type = entry->symlink_status(unreadable).type();
    if (type == fs::file_type::regular) listing.files.push_back(entry->path());
    if (type == fs::file_type::directory) listing.folders.push_back(entry->path());
  }
  std::ranges::sort(listing.files);
  std::ranges::sort(listing.folders);
  return listing;
}

std::optional<fs::path> folder_named_by(const char* variable) {
  const char* value = std::getenv(variable);
  // An empty value counts as unset; appending "fonts" to it would give a relative path.
  if (value == nullptr || *value == '\0') return std::nullopt;
  return value;
}

}  // namespace

bool has_font_extension(const fs::path& path) {
  const std::string extension = qlm_base::to_ascii_lower(path.extension().native());
  return extension == ".ttf" || extension == ".otf" || extension == ".ttc" || extension == ".otc";
}

std::vector<fs::path> font_files(const fs::path& folder) {
  auto [files, folders] = collect_dir(folder);
  std::erase_if(files, [](const fs::path& file) { return !has_font_extension(file); });
  for (const fs::path& subfolder : folders)
    std::ranges::move(font_files(subfolder), std::back_inserter(files));
  return files;
}

fs::path preset_font_dir(const fs::path& library_root) { return library_root / "fonts"; }

std::vector<fs::path> system_font_dirs() {
  std::vector<fs::path> folders{"/usr/share/fonts", "/usr/local/share/fonts"};
  const auto home = folder_named_by("HOME");
  // XDG_DATA_HOME replaces ~/.local/share, while ~/.fonts is added either way.
  if (const auto data = folder_named_by("XDG_DATA_HOME")) {
    folders.push_back(*data / "fonts");
  } else if (home) {
    folders.push_back(*home / ".local/share/fonts");
  }
  if (home) folders.push_back(*home / ".fonts");
  return folders;
}

PreloadedFace PreloadedFace::read(const fs::path& path) {
  PreloadedFace file{.path = path, .is_font = has_font_extension(path)};
  std::error_code unreadable;
  // Unlike the folder walk, this check follows links.
  if (!file.is_font || !fs::is_regular_file(path, unreadable)) return file;
  try {
    file.bytes = std::make_shared<const std::string>(qlm_base::read_file(path));
  } catch (const qlm_base::FileError&) {
    return file;
  }
  file.hash = qlm_base::blake3(*file.bytes);
  return file;
}

}  // namespace qlm_text

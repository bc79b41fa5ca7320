// Puts the Bible translations that come with the application on a library's shelf, before the
// engine opens it. Files that the application did not ship are never touched. Any thread.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qlm::BundledTranslations {

// File names, by what became of them.
struct Outcome {
  std::vector<std::string> staged;
  std::vector<std::string> alreadyCurrent;
  // An earlier shipped version was there; it is kept beside the new one.
  std::vector<std::string> upgraded;
  std::vector<std::string> leftAlone;
  std::vector<std::string> failed;

  bool operator==(const Outcome&) const = default;
};

// `source` holds the .qlmbible files and their provenance.json. Never throws: each failure is
// logged and leaves that file as it was.
Outcome stage(const std::filesystem::path& source, const std::filesystem::path& libraryRoot);

}  // namespace qlm::BundledTranslations

// A small translation written as a pack's bytes, for a download host of the test's own to serve.
#pragma once

#include <filesystem>
#include <string>

#include "core/qlm-base/files.h"
#include "core/qlm-search/bible/bible_writer.h"

namespace qlm_test {

// Coded `code` and named "Test CODE", with John 3:16 reading `words` and John 3:17 after it. The
// file is written in `folder` only while its bytes are read.
inline std::string translation_bytes(const std::filesystem::path& folder, const std::string& code,
                                     const std::string& words) {
  const std::filesystem::path path = folder / (code + ".qlmbible");
  qlm_search::VerseTexts verses;
  verses[*qlm_domain::VerseKey::make(43, 3, 16)] = words;
  verses[*qlm_domain::VerseKey::make(43, 3, 17)] = "For God sent not his Son";
  qlm_search::write_bible(path, {{"code", code}, {"name", "Test " + code}}, verses);
  std::string bytes = qlm_base::read_file(path);
  std::filesystem::remove(path);
  return bytes;
}

}  // namespace qlm_test

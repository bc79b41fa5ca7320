// Which of this computer's font files can draw which characters. Making one looks into every file,
// without keeping any; after that it is a plain value.
#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <span>
#include <vector>

#include "core/qlm-text/fonts/face.h"

struct hb_set_t;

namespace qlm_text {

class FallbackFonts {
 public:
  explicit FallbackFonts(std::span<const std::filesystem::path> folders);

  // The faces of the family that best draws `character`, or none. One made for the character's script
  // comes first, then one that draws more of `others`, then a sans like the built-in one.
  [[nodiscard]] std::vector<Face> family_for(char32_t character, const std::set<char32_t>& others) const;

 private:
  struct Candidate {
    Face face;
    std::shared_ptr<const hb_set_t> characters;

    [[nodiscard]] bool covers(char32_t character) const;
  };

  void add_file(const std::filesystem::path& file);

  std::vector<Candidate> candidates_;
};

}  // namespace qlm_text

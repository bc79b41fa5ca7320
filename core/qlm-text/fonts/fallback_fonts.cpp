/*
 * Records which characters each font face in the given folders can draw, and finds a family for a
 * character from those records. The constructor passes each font file to add_file, which stores
 * its usable faces as candidates with their character sets. family_for opens no file: it filters
 * the candidates by their sets, ranks them and returns the faces of the winner's family, with
 * paths from which they can be loaded.
 */
#include "core/qlm-text/fonts/fallback_fonts.h"

#include <hb-ot.h>
#include <hb.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <ranges>
#include <tuple>

#include "core/qlm-base/text/text.h"
#include "core/qlm-text/fonts/font_files.h"

namespace qlm_text {
namespace {

// As it would stand in a family's key: " hebrew", " ol chiki".
std::string script_words(char32_t character) {
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(static_cast<UChar32>(character), &status);
  // Characters shared by many scripts, such as arrows, have no script name to look for, so a
  // symbols family is preferred.
  if (script == USCRIPT_COMMON) return " symbols";
  const char* name = uscript_getName(script);
  std::string words = ' ' + qlm_base::to_ascii_lower(name != nullptr ? name : "unknown");
  std::ranges::replace(words, '_', ' ');
  return words;
}

}  // namespace

FallbackFonts::FallbackFonts(std::span<const std::filesystem::path> folders) {
  for (const auto& folder : folders) {
    for (const auto& file : font_files(folder)) add_file(file);
  }
}

std::vector<Face> FallbackFonts::family_for(char32_t character, const std::set<char32_t>& others) const {
  const std::string script = script_words(character);
  // Tuples compare from left to right: a match of script beats any number of other characters
  // covered, and that number beats a sans name.
  const auto merit = [&](const Candidate& candidate) {
    const std::string& key = candidate.face.key;
    // Of a design's variants, the plain one has the shortest name.
    return std::tuple(key.contains(script),
                      std::ranges::count_if(others, [&](char32_t other) { return candidate.covers(other); }),
                      key.contains("sans"), -std::ssize(key));
  };
  auto able = candidates_ | std::views::filter([&](const Candidate& one) { return one.covers(character); });
  const auto best = std::ranges::max_element(able, {}, merit);

  std::vector<Face> family;
  // When no candidate has the character this loop does not run, so `best` is not dereferenced at
  // the end of the range.
  for (const Candidate& candidate : able) {
    if (candidate.face.key == best->face.key) family.push_back(candidate.face);
  }
  return family;
}

bool FallbackFonts::Candidate::covers(char32_t character) const {
  return hb_set_has(characters.get(), character) != 0;
}

// The file is mapped, so only its few small tables are read.
void FallbackFonts::add_file(const std::filesystem::path& file) {
  const std::shared_ptr<hb_blob_t> blob(hb_blob_create_from_file(file.c_str()), hb_blob_destroy);
  unsigned size = 0;
  const char* bytes = hb_blob_get_data(blob.get(), &size);
  // The hash is left empty, since computing it would read the whole file. A file that cannot be
  // opened gives an empty blob and so no faces.
  for (Face& face : parse_faces({bytes, size}, {})) {
    const std::shared_ptr<hb_face_t> parsed(hb_face_create(blob.get(), face.id.index), hb_face_destroy);
    // Glyphs that are colour pictures have no outline to draw.
    if (hb_ot_color_has_png(parsed.get()) != 0) continue;
    // The set holds its own copy of the character codes, so the mapping can be released when this
    // function returns.
    const std::shared_ptr<hb_set_t> characters(hb_set_create(), hb_set_destroy);
    hb_face_collect_unicodes(parsed.get(), characters.get());
    face.path = file;
    candidates_.push_back({std::move(face), characters});
  }
}

}  // namespace qlm_text

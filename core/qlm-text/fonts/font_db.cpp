/*
 * Keeps the active and the enumerated faces behind one mutex and makes families drawable as texts
 * need them. Both load_family and load_fallbacks end in load_styles, which reads the chosen files
 * and adds them through insert_preloaded. The active set is never changed in place: a grown copy
 * replaces it, so readers can use a snapshot from active() without the lock. mutex_ is not
 * recursive, so code that holds it must not call a method that takes it.
 */
#include "core/qlm-text/fonts/font_db.h"

#include <fmt/format.h>
#include <unicode/uchar.h>

#include <algorithm>

#include "core/qlm-base/error.h"
#include "core/qlm-base/text/utf8.h"
#include "core/qlm-text/fonts/fallback_fonts.h"
#include "embedded/text_fonts.h"

namespace qlm_text {
namespace {

using qlm_domain::FontRef;

std::vector<Face> faces_of(const PreloadedFace& file) {
  if (!file.bytes) return {};
  std::vector<Face> faces = parse_faces(*file.bytes, file.hash);
  for (Face& face : faces) face.path = file.path;
  return faces;
}

// Each typeface shares ownership of the file's bytes through `file`, so they live as long as the
// last typeface that uses them.
std::vector<Face> drawable(std::vector<Face> faces, const FontBytes& file) {
  for (Face& face : faces) face.typeface = std::make_shared<const Typeface>(file, face.id, face.weight);
  return faces;
}

FaceSet load_built_in_faces() {
  FaceSet set;
  for (const auto& [name, bytes] : qlm_embedded::text_fonts().all) {
    // Compiled-in bytes last as long as the program, so they are given no owner.
    if (set.insert(drawable(parse_faces(bytes, qlm_base::blake3(bytes)), {bytes})).added == 0) {
      throw qlm_base::Error(qlm_base::ErrorKind::internal,
                            fmt::format("bundled font {} added no face", name));
    }
  }
  // FaceSet::resolve ends at this family without a null check, so its absence has to stop things
  // here.
  if (set.family_faces(sans_family).empty()) {
    throw qlm_base::Error(qlm_base::ErrorKind::internal,
                          fmt::format("the bundled {} did not parse", sans_family));
  }
  return set;
}

// Spaces, controls and invisible characters such as the zero-width joiner need no glyph, so
// lacking one must not start a search.
bool is_drawn(char32_t character) {
  const auto code = static_cast<UChar32>(character);
  return u_isgraph(code) != 0 && u_hasBinaryProperty(code, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) == 0;
}

// Only for sets whose faces went through drawable, as the active ones do; a face that is merely
// listed has a null typeface.
bool has_glyph(const FaceSet& faces, char32_t character) {
  return std::ranges::any_of(faces.faces(),
                             [&](const Face& face) { return face.typeface->covers(character); });
}

bool is_ascii(std::string_view text) {
  return std::ranges::all_of(text, [](unsigned char byte) { return byte < 0x80; });
}

std::set<char32_t> lacking_glyphs(const FaceSet& faces, std::string_view text) {
  std::set<char32_t> lacking;
  for (const qlm_base::CodePoint character : qlm_base::CodePoints(text)) {
    if (character.size > 1 && is_drawn(character.value) && !has_glyph(faces, character.value))
      lacking.insert(character.value);
  }
  return lacking;
}

}  // namespace

const FaceSet& built_in_faces() {
  // Initialised once even when several threads arrive together. If loading throws, the next call
  // tries again.
  static const FaceSet faces = load_built_in_faces();
  return faces;
}

// Copying the built-in set copies its list of faces, but the typefaces themselves stay shared.
FontDb::FontDb(std::vector<std::filesystem::path> font_folders)
    : font_folders_(std::move(font_folders)), active_(std::make_shared<const FaceSet>(built_in_faces())) {}

LoadReport FontDb::insert_preloaded(const PreloadedFace& file) {
  std::vector<Face> faces = faces_of(file);
  if (faces.empty()) return {};
  faces = drawable(std::move(faces), {*file.bytes, file.bytes});

  const std::lock_guard lock(mutex_);
  // The copy and the swap stay under one lock. Otherwise two loads at once could both start from
  // the same set, and the later swap would lose the other's faces.
  auto grown = std::make_shared<FaceSet>(*active_);
  const LoadReport report = grown->insert(std::move(faces));
  active_ = std::move(grown);
  return report;
}

LoadReport FontDb::enumerate_preloaded(const PreloadedFace& file) {
  std::vector<Face> faces = faces_of(file);
  const std::lock_guard lock(mutex_);
  return enumerated_.insert(std::move(faces));
}

void FontDb::enumerate_folder(const std::filesystem::path& folder) {
  for (const auto& file : font_files(folder)) enumerate_preloaded(PreloadedFace::read(file));
}

std::optional<std::filesystem::path> FontDb::ensure_source(const FontRef& request) const {
  const std::lock_guard lock(mutex_);
  if (!active_->family_faces(request.family).empty()) return std::nullopt;
  const Face* face = pick(enumerated_.family_faces(request.family), request);
  return face != nullptr ? face->path : std::nullopt;
}

void FontDb::load_family(const FontRef& request) {
  if (request.family.empty() || !active()->family_faces(request.family).empty()) return;
  // A document may name a font before anybody has asked for the list, as after a restart.
  if (!ensure_source(request)) {
    // A second caller waits here until the first has finished searching, so listed_faces below
    // sees the whole result. Later unknown families do not search again.
    std::call_once(searched_, [this] {
      for (const auto& folder : font_folders_) enumerate_folder(folder);
    });
  }
  load_styles(listed_faces(request.family), request);
}

void FontDb::load_fallbacks(std::string_view text) {
  if (is_ascii(text)) return;
  const std::set<char32_t> lacking = lacking_glyphs(*active(), text);
  if (lacking.empty()) return;

  // The lock order is fallback_mutex_ first, then mutex_ inside active() and insert_preloaded.
  // Taking them the other way round elsewhere could deadlock.
  const std::lock_guard lock(fallback_mutex_);
  if (!fallback_fonts_) fallback_fonts_ = std::make_shared<const FallbackFonts>(font_folders_);
  for (const char32_t character : lacking) {
    // Each character is searched for once, even if no font has it. The fresh look at active()
    // matters because a family loaded for an earlier character, or by another thread, may already
    // cover this one.
    if (searched_for_.insert(character).second && !has_glyph(*active(), character))
      load_styles(fallback_fonts_->family_for(character, lacking), {});
  }
}

bool FontDb::can_draw(std::string_view text) const { return lacking_glyphs(*active(), text).empty(); }

// Each face of `family` must have a path, which is dereferenced here. The set of paths keeps a
// file that serves several styles from being read twice: in a family with one regular and one bold
// file, the italic picks land on those two as well, so at most two files are read.
void FontDb::load_styles(std::span<const Face> family, const FontRef& request) {
  if (family.empty()) return;
  std::set<std::filesystem::path> files{*pick(family, request)->path};
  for (const bool bold : {false, true}) {
    for (const bool italic : {false, true}) files.insert(*pick(family, emphasised({}, bold, italic))->path);
  }
  for (const auto& file : files) insert_preloaded(PreloadedFace::read(file));
}

// Returns copies, because another thread may insert into enumerated_ and move its faces once the
// lock is released.
std::vector<Face> FontDb::listed_faces(std::string_view family) const {
  const std::lock_guard lock(mutex_);
  const std::span<const Face> faces = enumerated_.family_faces(family);
  return {faces.begin(), faces.end()};
}

Resolved FontDb::resolve(const FontRef& request, std::string_view fallback_family) const {
  return active()->resolve(request, fallback_family);
}

std::vector<FaceInfo> FontDb::faces() const {
  const std::lock_guard lock(mutex_);
  std::vector<FaceInfo> listed;
  for (const FaceSet* set : {active_.get(), &enumerated_}) {
    // A face without a path is a compiled-in one, which is how built_in is told.
    for (const Face& face : set->faces())
      listed.push_back({face.family, face.id, face.weight, !face.path, face.style});
  }
  return listed;
}

std::shared_ptr<const FaceSet> FontDb::active() const {
  const std::lock_guard lock(mutex_);
  // The caller's pointer keeps this set alive even after a load has replaced active_.
  return active_;
}

}  // namespace qlm_text

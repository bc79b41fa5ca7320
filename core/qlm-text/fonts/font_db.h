// The catalogue of font faces: one for each open library, shared by every layout engine. It locks
// itself, so any thread may call it, and never holds its lock while it reads or parses a file.
//
// Active faces can be drawn: the compiled-in ones, the library's own, and those loaded on demand.
// Enumerated faces were only found on this computer; none of their bytes are kept.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/qlm-text/fonts/face_set.h"
#include "core/qlm-text/fonts/font_files.h"

namespace qlm_text {

class FallbackFonts;

struct FaceInfo {
  std::string family;
  FaceId id;
  std::uint16_t weight = 400;
  bool built_in = false;
  qlm_domain::FontStyle style{};
};

// The six faces compiled into the engine.
const FaceSet& built_in_faces();

class FontDb {
 public:
  // Nothing in `font_folders` is read until it is needed.
  explicit FontDb(std::vector<std::filesystem::path> font_folders = {});

  [[nodiscard]] const std::vector<std::filesystem::path>& font_folders() const { return font_folders_; }

  LoadReport insert_preloaded(const PreloadedFace& file);
  LoadReport enumerate_preloaded(const PreloadedFace& file);
  void enumerate_folder(const std::filesystem::path& folder);

  // The file that would make the request's family drawable; nothing when it already is, or is unknown.
  [[nodiscard]] std::optional<std::filesystem::path> ensure_source(const qlm_domain::FontRef& request) const;

  // Makes an enumerated family drawable: the requested face, and those that regular, bold and italic
  // text would ask for. Reads files unless the family is drawable already, so keep it off the live thread.
  // The first unknown family makes it search the font folders.
  void load_family(const qlm_domain::FontRef& request);

  // For each character that no active face has, makes a family of this computer's drawable that has it.
  // Reads files the first time it meets such a character, so keep it off the live thread.
  void load_fallbacks(std::string_view text);
  [[nodiscard]] bool can_draw(std::string_view text) const;

  [[nodiscard]] Resolved resolve(const qlm_domain::FontRef& request,
                                 std::string_view fallback_family = {}) const;

  // The active faces, then the enumerated ones.
  [[nodiscard]] std::vector<FaceInfo> faces() const;

  // The active faces as they are now. A later load replaces the set and leaves this one unchanged.
  [[nodiscard]] std::shared_ptr<const FaceSet> active() const;

 private:
  // Of a family's listed faces: the requested one, and those for regular, bold and italic text.
  void load_styles(std::span<const Face> family, const qlm_domain::FontRef& request);
  [[nodiscard]] std::vector<Face> listed_faces(std::string_view family) const;

  const std::vector<std::filesystem::path> font_folders_;
  std::once_flag searched_;

  // Held throughout a search, so that a second caller finds the faces loaded. Layout never takes it.
  std::mutex fallback_mutex_;
  std::shared_ptr<const FallbackFonts> fallback_fonts_;
  std::set<char32_t> searched_for_;

  mutable std::mutex mutex_;
  std::shared_ptr<const FaceSet> active_;
  FaceSet enumerated_;
};

}  // namespace qlm_text

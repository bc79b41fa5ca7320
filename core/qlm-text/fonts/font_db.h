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
#include <string>
#include <vector>

#include "core/qlm-text/fonts/face_set.h"
#include "core/qlm-text/fonts/font_files.h"

namespace qlm_text {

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

  [[nodiscard]] Resolved resolve(const qlm_domain::FontRef& request,
                                 std::string_view fallback_family = {}) const;

  // The active faces, then the enumerated ones.
  [[nodiscard]] std::vector<FaceInfo> faces() const;

  // The active faces as they are now. A later load replaces the set and leaves this one unchanged.
  [[nodiscard]] std::shared_ptr<const FaceSet> active() const;

 private:
  const std::vector<std::filesystem::path> font_folders_;
  std::once_flag searched_;

  mutable std::mutex mutex_;
  std::shared_ptr<const FaceSet> active_;
  FaceSet enumerated_;
};

}  // namespace qlm_text

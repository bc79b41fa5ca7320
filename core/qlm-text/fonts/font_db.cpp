#include "core/qlm-text/fonts/font_db.h"

#include <fmt/format.h>

#include <set>

#include "core/qlm-base/error.h"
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

std::vector<Face> drawable(std::vector<Face> faces, const FontBytes& file) {
  for (Face& face : faces) face.typeface = std::make_shared<const Typeface>(file, face.id, face.weight);
  return faces;
}

FaceSet load_built_in_faces() {
  FaceSet set;
  for (const auto& [name, bytes] : qlm_embedded::text_fonts().all) {
    if (set.insert(drawable(parse_faces(bytes, qlm_base::blake3(bytes)), {bytes})).added == 0) {
      throw qlm_base::Error(qlm_base::ErrorKind::internal,
                            fmt::format("bundled font {} added no face", name));
    }
  }
  if (set.family_faces(sans_family).empty()) {
    throw qlm_base::Error(qlm_base::ErrorKind::internal,
                          fmt::format("the bundled {} did not parse", sans_family));
  }
  return set;
}

}  // namespace

const FaceSet& built_in_faces() {
  static const FaceSet faces = load_built_in_faces();
  return faces;
}

FontDb::FontDb(std::vector<std::filesystem::path> font_folders)
    : font_folders_(std::move(font_folders)), active_(std::make_shared<const FaceSet>(built_in_faces())) {}

LoadReport FontDb::insert_preloaded(const PreloadedFace& file) {
  std::vector<Face> faces = faces_of(file);
  if (faces.empty()) return {};
  faces = drawable(std::move(faces), {*file.bytes, file.bytes});

  const std::lock_guard lock(mutex_);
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
    std::call_once(searched_, [this] {
      for (const auto& folder : font_folders_) enumerate_folder(folder);
    });
  }
  const auto requested = ensure_source(request);
  if (!requested) return;
  std::set<std::filesystem::path> files{*requested};
  const FontRef regular{.family = request.family};
  for (const bool bold : {false, true}) {
    for (const bool italic : {false, true}) {
      if (const auto file = ensure_source(emphasised(regular, bold, italic))) files.insert(*file);
    }
  }
  for (const auto& file : files) insert_preloaded(PreloadedFace::read(file));
}

Resolved FontDb::resolve(const FontRef& request, std::string_view fallback_family) const {
  return active()->resolve(request, fallback_family);
}

std::vector<FaceInfo> FontDb::faces() const {
  const std::lock_guard lock(mutex_);
  std::vector<FaceInfo> listed;
  for (const FaceSet* set : {active_.get(), &enumerated_}) {
    for (const Face& face : set->faces())
      listed.push_back({face.family, face.id, face.weight, !face.path, face.style});
  }
  return listed;
}

std::shared_ptr<const FaceSet> FontDb::active() const {
  const std::lock_guard lock(mutex_);
  return active_;
}

}  // namespace qlm_text

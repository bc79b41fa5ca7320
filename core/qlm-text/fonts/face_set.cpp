/*
 * Keeps faces sorted by family key, style, weight and id, and chooses the nearest one to a
 * request. The order lets insert and family_faces use binary search and makes each family one
 * contiguous span. resolve goes from the requested family to the fallback family to the built-in
 * sans, with pick ranking the faces inside each. Spans and pointers into the set do not outlast
 * the next insert.
 */
#include "core/qlm-text/fonts/face_set.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "core/qlm-base/text/text.h"

namespace qlm_text {
namespace {

using qlm_domain::FontRef;
using qlm_domain::FontStyle;

constexpr std::uint16_t bold_weight = 700;

// Italic and oblique stand in for each other at distance 1; swapping either with upright costs 2.
int style_distance(FontStyle a, FontStyle b) {
  if (a == b) return 0;
  return a != FontStyle::Normal && b != FontStyle::Normal ? 1 : 2;
}

Resolved substituted(const Face& face, const FontRef& request, SubstitutionReason reason) {
  return {face, Substitution{request, {face.family, face.weight, face.style, face.id.file_hash}, reason}};
}

Resolved resolve_in_family(std::span<const Face> family, const FontRef& request) {
  // An exact match in the very file asked for comes first, because pick does not look at the
  // requested hash. A request without a hash matches nothing here.
  const auto same_file = std::ranges::find_if(family, [&](const Face& face) {
    return face.id.file_hash == request.file_hash && face.weight == request.weight &&
           face.style == request.style;
  });
  if (same_file != family.end()) return {*same_file};

  // resolve calls this only with a family that has faces, so pick does not return null. Of several
  // differences only the first is reported, in the order style, weight, file.
  const Face& face = *pick(family, request);
  if (face.style != request.style) return substituted(face, request, SubstitutionReason::StyleDiffers);
  if (face.weight != request.weight) return substituted(face, request, SubstitutionReason::WeightDiffers);
  if (request.file_hash) return substituted(face, request, SubstitutionReason::FileDiffers);
  return {face};
}

}  // namespace

const Face* pick(std::span<const Face> family, const FontRef& request) {
  if (family.empty()) return nullptr;
  // For weight 600 among 500 and 700, both are 100 away; false sorts before true, so 700 wins. The
  // id settles what is still equal, so the choice does not depend on luck.
  return &*std::ranges::min_element(family, {}, [&](const Face& face) {
    return std::tuple(style_distance(face.style, request.style), std::abs(face.weight - request.weight),
                      face.weight < request.weight, face.id);
  });
}

FontRef emphasised(FontRef font, bool bold, bool italic) {
  // Bold only ever raises the weight: 400 becomes 700, but 900 stays 900.
  if (bold) font.weight = std::max(font.weight, bold_weight);
  if (italic) font.style = FontStyle::Italic;
  return font;
}

LoadReport FaceSet::insert(std::vector<Face> faces) {
  if (!faces.empty()) ++generation_;
  const auto order = [](const Face& face) { return std::tie(face.key, face.style, face.weight, face.id); };
  LoadReport report;
  for (Face& face : faces) {
    const auto place = std::ranges::lower_bound(faces_, order(face), {}, order);
    // The same face sorts to the same place, so a duplicate can only be the one found here. The
    // stored face is kept and the new one dropped.
    if (place != faces_.end() && place->id == face.id) {
      ++report.aliased;
    } else {
      faces_.insert(place, std::move(face));
      ++report.added;
    }
  }
  return report;
}

std::span<const Face> FaceSet::family_faces(std::string_view family) const {
  return std::ranges::equal_range(faces_, qlm_base::to_lower(family), {}, &Face::key);
}

Resolved FaceSet::resolve(const FontRef& request, std::string_view fallback_family) const {
  if (const auto family = family_faces(request.family); !family.empty())
    return resolve_in_family(family, request);
  const Face* face = pick(family_faces(fallback_family), request);
  // The last resort is dereferenced below without a check, so the set must hold the sans family.
  if (face == nullptr) face = pick(family_faces(sans_family), request);
  // A request that names no family gets a default, which is not reported as a substitution.
  if (request.family.empty()) return {*face};
  return substituted(*face, request, SubstitutionReason::FamilyMissing);
}

std::vector<const Face*> FaceSet::fallbacks(const FontRef& request) const {
  std::vector<const Face*> candidates;
  const auto offer = [&](std::span<const Face> family) {
    const Face* face = pick(family, request);
    if (face != nullptr && std::ranges::find(candidates, face) == candidates.end())
      candidates.push_back(face);
  };
  offer(family_faces(sans_family));
  offer(family_faces(serif_family));
  // Takes one family at a time off the front of the sorted faces. The built-in families come round
  // again, but `offer` drops a face it already has.
  for (std::span<const Face> rest = faces_; !rest.empty();) {
    const std::span<const Face> family = std::ranges::equal_range(rest, rest.front().key, {}, &Face::key);
    offer(family);
    rest = rest.subspan(family.size());
  }
  return candidates;
}

}  // namespace qlm_text

// A sorted set of faces and the rules that choose among them. A plain value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/qlm-text/fonts/face.h"

namespace qlm_text {

// The families that every build carries.
inline constexpr std::string_view sans_family = "Inter";
inline constexpr std::string_view serif_family = "Source Serif 4";

enum class SubstitutionReason : std::uint8_t { FileDiffers, StyleDiffers, WeightDiffers, FamilyMissing };

struct Substitution {
  qlm_domain::FontRef requested;
  qlm_domain::FontRef used;
  SubstitutionReason reason{};
};

struct Resolved {
  Face face;
  std::optional<Substitution> substitution;
};

// What loading one file did: faces new to the set, and faces it already had. Both 0 when the file gave
// nothing.
struct LoadReport {
  std::size_t added = 0;
  std::size_t aliased = 0;

  bool operator==(const LoadReport&) const = default;
};

// The face of one family nearest to the request: by style, then by weight, the heavier on a tie.
const Face* pick(std::span<const Face> family, const qlm_domain::FontRef& request);

// The request with the emphasis of an inline run.
qlm_domain::FontRef emphasised(qlm_domain::FontRef font, bool bold, bool italic);

class FaceSet {
 public:
  LoadReport insert(std::vector<Face> faces);

  // By family, style, weight and id.
  [[nodiscard]] std::span<const Face> faces() const { return faces_; }
  [[nodiscard]] std::span<const Face> family_faces(std::string_view family) const;

  // Rises with every file that gave a face.
  [[nodiscard]] std::uint64_t generation() const { return generation_; }

  // Never fails on a set that holds the built-in sans: what is missing is substituted and reported.
  [[nodiscard]] Resolved resolve(const qlm_domain::FontRef& request,
                                 std::string_view fallback_family = {}) const;

  // Where to look for a character that the requested face lacks: the nearest face of each built-in
  // family, then of every other.
  [[nodiscard]] std::vector<const Face*> fallbacks(const qlm_domain::FontRef& request) const;

 private:
  std::vector<Face> faces_;
  std::uint64_t generation_ = 0;
};

}  // namespace qlm_text

// Chooses the face for each character of one text box: the box's own, its bold or italic
// relative, or a fallback. Lives for one shaping.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/qlm-text/layout/shaped_text.h"

namespace qlm_text {

class FontChooser {
 public:
  // Collects the chosen faces in `shaped.fonts`, and sets its substitution.
  FontChooser(const FaceSet& faces, const qlm_domain::FontRef& font, std::string_view fallback_family,
              ShapedText& shaped);

  // The index in `shaped.fonts` of the face to draw one user-perceived character with.
  std::uint16_t font_for(std::u16string_view character, const qlm_domain::InlineStyle& style);

 private:
  struct Variant {
    Face face;
    std::vector<const Face*> fallbacks;  // found when first needed
  };

  Variant& variant_for(const qlm_domain::InlineStyle& style);
  const Face& face_for(std::u16string_view character, Variant& variant) const;
  std::uint16_t index_of(const Face& face, bool italic);

  const FaceSet& faces_;
  const qlm_domain::FontRef& font_;
  std::string_view fallback_family_;
  std::vector<ShapedFont>& chosen_;
  std::array<std::optional<Variant>, 4> variants_;  // regular, bold, italic, bold italic
};

}  // namespace qlm_text

/*
 * Picks a face for one user-perceived character at a time and returns its index in the shaped
 * text's font list. The style selects one of four variants, resolved on first use; the variant's
 * own face is tried before its fallbacks, and the winner is found in the list or appended. The
 * chooser keeps references to the face set, the font and that list, so they must outlive it.
 */
#include "core/qlm-text/layout/font_chooser.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>

namespace qlm_text {
namespace {

using qlm_domain::FontStyle;

// Declared from worst to best, because face_for compares the values.
enum class Coverage { None, BaseOnly, Whole };

Coverage coverage_of(const Face& face, std::u16string_view character) {
  for (std::size_t at = 0; at < character.size();) {
    const bool is_base = at == 0;
    UChar32 code = 0;
    U16_NEXT(character.data(), at, character.size(), code);
    if (face.typeface->covers(static_cast<char32_t>(code))) continue;
    // Ignorable code points, such as joiners, draw nothing themselves, so a face may lack them and
    // still count as whole.
    if (u_hasBinaryProperty(code, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) continue;
    return is_base ? Coverage::None : Coverage::BaseOnly;
  }
  return Coverage::Whole;
}

}  // namespace

FontChooser::FontChooser(const FaceSet& faces, const qlm_domain::FontRef& font,
                         std::string_view fallback_family, ShapedText& shaped)
    : faces_(faces), font_(font), fallback_family_(fallback_family), chosen_(shaped.fonts) {
  auto [face, substitution] = faces.resolve(font, fallback_family);
  shaped.substitution = std::move(substitution);
  // Registered before any character is chosen, so an empty list gets the box's own face at index
  // 0, and before the move below empties the face.
  index_of(face, /*italic=*/false);
  variants_.front() = Variant{std::move(face)};
}

std::uint16_t FontChooser::font_for(std::u16string_view character, const qlm_domain::InlineStyle& style) {
  Variant& variant = variant_for(style);
  // A font that is itself italic also asks for a slant, so an upright fallback matches its
  // neighbours.
  return index_of(face_for(character, variant), style.italic || variant.face.style != FontStyle::Normal);
}

FontChooser::Variant& FontChooser::variant_for(const qlm_domain::InlineStyle& style) {
  auto& variant = variants_[(style.bold ? 1 : 0) + (style.italic ? 2 : 0)];
  if (!variant)
    variant = Variant{faces_.resolve(emphasised(font_, style.bold, style.italic), fallback_family_).face};
  return *variant;
}

// A letter and its marks come from one face. One that has them all beats one that has only the letter.
const Face& FontChooser::face_for(std::u16string_view character, Variant& variant) const {
  const Face* best = &variant.face;
  Coverage best_coverage = coverage_of(*best, character);
  if (best_coverage == Coverage::Whole) return *best;

  if (variant.fallbacks.empty())
    variant.fallbacks = faces_.fallbacks({.weight = best->weight, .style = best->style});
  for (const Face* face : variant.fallbacks) {
    const Coverage coverage = coverage_of(*face, character);
    if (coverage == Coverage::Whole) return *face;
    // Only a strict gain replaces the best, so ties go to the earlier face, and the variant's own
    // face remains when none has the letter.
    if (coverage > best_coverage) {
      best = face;
      best_coverage = coverage;
    }
  }
  return *best;
}

std::uint16_t FontChooser::index_of(const Face& face, bool italic) {
  // One typeface can have two entries, upright and slanted.
  const bool synthetic = italic && face.style == FontStyle::Normal;
  const auto found = std::ranges::find_if(chosen_, [&](const ShapedFont& font) {
    return font.face == face.typeface && font.synthetic_italic == synthetic;
  });
  const auto index = static_cast<std::uint16_t>(found - chosen_.begin());
  if (found == chosen_.end()) chosen_.push_back({face.typeface, synthetic});
  return index;
}

}  // namespace qlm_text

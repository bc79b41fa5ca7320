/*
 * Reads font files with HarfBuzz. parse_faces lists the faces of a file with their family, weight
 * and style, while a Typeface keeps one face ready for shaping, set to its weight and with its
 * metrics converted to ems. Both go through the same blob and face helpers, which borrow the
 * file's bytes instead of copying them, so the bytes must outlive whatever is built on them.
 */
#include "core/qlm-text/fonts/face.h"

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <span>

#include "core/qlm-base/saturating.h"
#include "core/qlm-base/text/text.h"

namespace qlm_text {
namespace {

using qlm_domain::FontStyle;
using HbBlob = std::unique_ptr<hb_blob_t, decltype(&hb_blob_destroy)>;
using ParsedFace = std::unique_ptr<hb_face_t, decltype(&hb_face_destroy)>;

// Fields of the OS/2 table.
constexpr std::size_t weight_class_offset = 4;
constexpr std::size_t selection_offset = 62;
constexpr std::uint16_t italic_bit = 1U << 0;
constexpr std::uint16_t oblique_bit = 1U << 9;
constexpr std::uint16_t regular_weight = 400;

// Read-only mode makes HarfBuzz point at the caller's bytes, and with no destroy callback it never
// frees them.
HbBlob blob_of(std::string_view file) {
  return {hb_blob_create(file.data(), qlm_base::saturating_cast<unsigned>(file.size()),
                         HB_MEMORY_MODE_READONLY, nullptr, nullptr),
          hb_blob_destroy};
}

ParsedFace parse(const HbBlob& file, unsigned index) {
  return {hb_face_create(file.get(), index), hb_face_destroy};
}

// Reads a big-endian number of two bytes: 0x02 0xBC gives 700. HarfBuzz returns an empty blob for
// a missing table, so both that and a table too short for the field end in nullopt.
std::optional<std::uint16_t> os2_field(hb_face_t* face, std::size_t offset) {
  const HbBlob table(hb_face_reference_table(face, HB_TAG('O', 'S', '/', '2')), hb_blob_destroy);
  unsigned length = 0;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(hb_blob_get_data(table.get(), &length));
  if (offset + 2 > length) return std::nullopt;
  return static_cast<std::uint16_t>(bytes[offset] << 8 | bytes[offset + 1]);
}

// Italic wins when both bits are set, and a face without the field counts as Normal.
FontStyle style_of(hb_face_t* face) {
  const std::uint16_t selection = os2_field(face, selection_offset).value_or(0);
  if ((selection & italic_bit) != 0) return FontStyle::Italic;
  return (selection & oblique_bit) != 0 ? FontStyle::Oblique : FontStyle::Normal;
}

// `length` goes in as the buffer's size and comes back as the bytes written, without the
// terminator. A missing name gives an empty string, and one that does not fit is cut short.
std::string name_in(hb_face_t* face, hb_ot_name_id_t id, hb_language_t language) {
  std::array<char, 256> name{};
  auto length = static_cast<unsigned>(name.size());
  hb_ot_name_get_utf8(face, id, language, &length, name.data());
  return {name.data(), length};
}

// The typographic family gathers all weights under one name; the older record stops at four styles.
std::string family_of(hb_face_t* face) {
  unsigned count = 0;
  const hb_ot_name_entry_t* names = hb_ot_name_list_names(face, &count);
  const std::span entries(names, count);
  for (const hb_ot_name_id_t id : {HB_OT_NAME_ID_TYPOGRAPHIC_FAMILY, HB_OT_NAME_ID_FONT_FAMILY}) {
    // Any record with this id shows that the name exists; its language serves when there is no
    // English version.
    const auto any = std::ranges::find(entries, id, &hb_ot_name_entry_t::name_id);
    if (any == entries.end()) continue;
    const std::string english = name_in(face, id, hb_language_from_string("en", -1));
    return english.empty() ? name_in(face, id, any->language) : english;
  }
  return {};
}

hb_font_t* make_shaper(std::string_view file, unsigned index, std::uint16_t weight) {
  // The font holds a reference to the face, and the face one to the blob, so the temporaries may
  // be released here.
  hb_font_t* font = hb_font_create(parse(blob_of(file), index).get());
  // Sets a variable font to the face's weight. A font without a weight axis ignores it.
  const hb_variation_t variation{HB_OT_TAG_VAR_AXIS_WEIGHT, static_cast<float>(weight)};
  hb_font_set_variations(font, &variation, 1);
  // A font that can no longer be changed may be shared between threads.
  hb_font_make_immutable(font);
  return font;
}

// The font's scale is left at its units per em, so a value times em_per_unit is in ems. With 1000
// units per em, a descender of -250 becomes a descent of 0.25.
FaceMetrics read_metrics(hb_font_t* font, float em_per_unit) {
  const auto metric = [&](hb_ot_metrics_tag_t tag) {
    hb_position_t units = 0;
    hb_ot_metrics_get_position_with_fallback(font, tag, &units);
    return static_cast<float>(units) * em_per_unit;
  };
  return {.ascent = metric(HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER),
          .descent = -metric(HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER),
          .underline = {metric(HB_OT_METRICS_TAG_UNDERLINE_OFFSET), metric(HB_OT_METRICS_TAG_UNDERLINE_SIZE)},
          .strike = {metric(HB_OT_METRICS_TAG_STRIKEOUT_OFFSET), metric(HB_OT_METRICS_TAG_STRIKEOUT_SIZE)}};
}

}  // namespace

// Members are initialised in the order the header declares them, and this depends on it: shaper_
// reads file_, em_per_unit_ reads shaper_, and metrics_ reads both. Moving a declaration could
// read a member before it is set.
Typeface::Typeface(FontBytes file, FaceId id, std::uint16_t weight)
    : file_(std::move(file)),
      id_(id),
      weight_(weight),
      shaper_(make_shaper(file_.bytes, id.index, weight)),
      em_per_unit_(1.0F / static_cast<float>(hb_face_get_upem(hb_font_get_face(shaper_)))),
      metrics_(read_metrics(shaper_, em_per_unit_)) {}

Typeface::~Typeface() { hb_font_destroy(shaper_); }

std::uint16_t Typeface::glyph_of(char32_t character) const {
  hb_codepoint_t glyph = 0;
  return hb_font_get_nominal_glyph(shaper_, character, &glyph) != 0 ? static_cast<std::uint16_t>(glyph) : 0;
}

float Typeface::advance_em(std::uint16_t glyph) const {
  return static_cast<float>(hb_font_get_glyph_h_advance(shaper_, glyph)) * em_per_unit_;
}

std::vector<Face> parse_faces(std::string_view file, const qlm_base::Digest& hash) {
  const HbBlob blob = blob_of(file);
  std::vector<Face> faces;
  for (unsigned index = 0, count = hb_face_count(blob.get()); index < count; ++index) {
    const ParsedFace parsed = parse(blob, index);
    const std::string family = family_of(parsed.get());
    // A skipped face leaves a gap: `index` stays the position within the file, which is what
    // hb_face_create needs later.
    if (family.empty() || hb_face_get_glyph_count(parsed.get()) == 0) continue;
    faces.push_back({.family = family,
                     .key = qlm_base::to_lower(family),
                     .id = {hash, index},
                     .weight = os2_field(parsed.get(), weight_class_offset).value_or(regular_weight),
                     .style = style_of(parsed.get())});
  }
  return faces;
}

}  // namespace qlm_text

// One face of a font file. Immutable once parsed, and shared between threads.
#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/qlm-base/hash.h"
#include "core/qlm-domain/slide/text_style.h"

struct hb_font_t;

namespace qlm_text {

// Names the same face on every computer.
struct FaceId {
  qlm_base::Digest file_hash{};
  std::uint32_t index = 0;

  auto operator<=>(const FaceId&) const = default;
};

// A line drawn through or under text, in ems. The offset is its top edge's height above the baseline.
struct DecorationMetrics {
  float offset = 0;
  float thickness = 0;
};

// In ems; the descent is a positive distance below the baseline.
struct FaceMetrics {
  float ascent = 0;
  float descent = 0;
  DecorationMetrics underline;
  DecorationMetrics strike;
};

// The bytes of a font file and whatever keeps them alive (nothing, for a compiled-in file).
struct FontBytes {
  std::string_view bytes;
  std::shared_ptr<const void> owner;
};

// What shaping and rasterising need of a face.
class Typeface {
 public:
  Typeface(FontBytes file, FaceId id, std::uint16_t weight);
  Typeface(const Typeface&) = delete;
  Typeface& operator=(const Typeface&) = delete;
  ~Typeface();

  [[nodiscard]] const FaceId& id() const { return id_; }
  [[nodiscard]] std::uint16_t weight() const { return weight_; }
  [[nodiscard]] std::string_view file() const { return file_.bytes; }
  [[nodiscard]] const FaceMetrics& metrics() const { return metrics_; }

  // Scaled so that positions come out in font units.
  [[nodiscard]] hb_font_t* shaper() const { return shaper_; }
  [[nodiscard]] float em_per_unit() const { return em_per_unit_; }

  // 0, the not-defined glyph, for a character the face lacks.
  [[nodiscard]] std::uint16_t glyph_of(char32_t character) const;
  [[nodiscard]] bool covers(char32_t character) const { return glyph_of(character) != 0; }
  [[nodiscard]] float advance_em(std::uint16_t glyph) const;

 private:
  FontBytes file_;
  FaceId id_;
  std::uint16_t weight_;
  hb_font_t* shaper_;
  float em_per_unit_;
  FaceMetrics metrics_;
};

struct Face {
  std::string family;
  std::string key;                            // the family in lower case
  std::optional<std::filesystem::path> path;  // absent for a compiled-in face
  FaceId id;
  std::uint16_t weight = 400;
  qlm_domain::FontStyle style{};
  std::shared_ptr<const Typeface> typeface;  // null while the face is only listed
};

// The faces of a font file that name a family, without typefaces. None for a damaged file.
std::vector<Face> parse_faces(std::string_view file, const qlm_base::Digest& hash);

}  // namespace qlm_text

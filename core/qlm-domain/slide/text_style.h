// The typography of a text box or a theme role. Every length is a fraction of the canvas height.
// Plain values: any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/qlm-domain/geom.h"

namespace qlm_domain {

enum class Align : std::uint8_t { Left, Centre, Right };
enum class VAlign : std::uint8_t { Top, Middle, Bottom };
enum class FontStyle : std::uint8_t { Normal, Italic, Oblique };

struct FontRef {
  // Empty means the built-in family.
  std::string family;
  // As in CSS, 100 to 900.
  std::uint16_t weight = 400;
  FontStyle style = FontStyle::Normal;
  // BLAKE3 of the font file, so that a substitution on another machine is noticed.
  std::optional<std::array<std::uint8_t, 32>> file_hash;

  bool operator==(const FontRef&) const = default;
};

struct Shadow {
  float offset_x = 0;
  float offset_y = 0;
  float blur_radius = 0;
  Rgba color;

  bool operator==(const Shadow&) const = default;
};

struct Outline {
  float width = 0;
  Rgba color;

  bool operator==(const Outline&) const = default;
};

struct TextEffects {
  std::optional<Shadow> shadow;
  std::optional<Outline> outline;
  std::optional<Rgba> background_fill;
  // These two shape the background fill and never move a glyph.
  float padding = 0;
  float corner_radius = 0;

  bool operator==(const TextEffects&) const = default;
};

struct TextStyle {
  FontRef font;
  float size = 0.12F;
  Rgba color = white;
  Align align = Align::Centre;
  VAlign valign = VAlign::Middle;
  float line_height = 1.2F;
  float letter_spacing = 0;
  TextEffects effects;
  bool all_caps = false;

  bool operator==(const TextStyle&) const = default;
};

struct NoAutoFit {
  bool operator==(const NoAutoFit&) const = default;
};

struct ShrinkToFit {
  float min_scale = 0.5F;

  bool operator==(const ShrinkToFit&) const = default;
};

struct ScaleToFill {
  bool operator==(const ScaleToFill&) const = default;
};

using AutoFit = std::variant<NoAutoFit, ShrinkToFit, ScaleToFill>;

// The kinds of text that a theme styles.
enum class TextRole : std::uint8_t {
  Lyrics,
  Title,
  ScriptureBody,
  ScriptureRef,
  Header,
  Notes,
  Clock,
  NextSlide,
  Credit,
  LowerThirdName,
  LowerThirdTitle,
};

inline constexpr std::array all_text_roles{
    TextRole::Lyrics, TextRole::Title,          TextRole::ScriptureBody,  TextRole::ScriptureRef,
    TextRole::Header, TextRole::Notes,          TextRole::Clock,          TextRole::NextSlide,
    TextRole::Credit, TextRole::LowerThirdName, TextRole::LowerThirdTitle};

// The names that edit paths use: "lyrics", "scripture_body" and so on.
std::string_view name_of(TextRole role);
std::optional<TextRole> text_role_from_name(std::string_view name);

// The rank of one line of a text slide's words.
enum class LineLevel : std::uint8_t { Body, Title, Heading };

// How a level enlarges and emboldens the words' style.
struct LevelEmphasis {
  float scale = 1;
  std::uint16_t min_weight = 0;
};

LevelEmphasis emphasis_of(LineLevel level);
TextStyle style_at_level(LineLevel level, TextStyle style);

}  // namespace qlm_domain

// A text box: its words or the token that stands for them, and how it is drawn. Plain values: any
// thread.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "core/qlm-domain/geom.h"
#include "core/qlm-domain/id.h"
#include "core/qlm-domain/slide/inline_runs.h"
#include "core/qlm-domain/slide/text_style.h"

namespace qlm_domain {

struct ClockToken {
  std::string format;

  bool operator==(const ClockToken&) const = default;
};

struct CountdownToken {
  TimerId timer;

  bool operator==(const CountdownToken&) const = default;
};

struct TimerToken {
  TimerId timer;

  bool operator==(const TimerToken&) const = default;
};

struct CurrentSlideText {
  bool operator==(const CurrentSlideText&) const = default;
};

struct NextSlideText {
  bool operator==(const NextSlideText&) const = default;
};

struct CurrentSlideNotes {
  bool operator==(const CurrentSlideNotes&) const = default;
};

struct NextItemTitle {
  bool operator==(const NextItemTitle&) const = default;
};

// One named fact about the item on air, such as "title" or "credit".
struct AttributeToken {
  std::string name;

  bool operator==(const AttributeToken&) const = default;
};

struct VideoRemaining {
  bool operator==(const VideoRemaining&) const = default;
};

// A placeholder that is filled in when a frame is built.
using DynamicToken = std::variant<ClockToken, CountdownToken, TimerToken, CurrentSlideText, NextSlideText,
                                  CurrentSlideNotes, NextItemTitle, AttributeToken, VideoRemaining>;

using TextContent = std::variant<std::string, DynamicToken>;

// What a hand-placed box overrides. Whatever is unset follows its role, or the box's stored value
// when it has no role.
struct PlacedBox {
  std::optional<TextRole> role;
  std::optional<Rect> frame;
  std::optional<FontRef> font;
  // Absolute: the box's line level does not scale it.
  std::optional<float> size;
  std::optional<Rgba> color;
  std::optional<Align> align;
  std::optional<VAlign> valign;
  std::optional<float> line_height;
  std::optional<float> letter_spacing;
  std::optional<TextEffects> effects;
  std::optional<bool> all_caps;
  std::optional<AutoFit> autofit;
  // The style of the line break that followed this box before its slide was separated.
  std::optional<InlineStyle> line_end;

  // The fewest overrides that turn the base look into the wanted one, in `frame`.
  static PlacedBox between(std::optional<TextRole> role, const TextStyle& base, const AutoFit& base_fit,
                           const TextStyle& wanted, const AutoFit& wanted_fit, const Rect& frame);
  TextStyle laid_over(TextStyle style) const;

  bool operator==(const PlacedBox&) const = default;
};

struct TextElement {
  TextContent content;
  Rect frame;
  // Radians, clockwise about the frame's centre.
  float rotation = 0;
  TextStyle style;
  AutoFit autofit;
  // Boxes that share a link reflow together.
  TextLinkId link;
  // With a role, the theme's frame, style and autofit are drawn in place of the stored ones.
  std::optional<TextRole> role;
  // One for each line of the words, without trailing body levels.
  std::vector<LineLevel> line_levels;
  std::vector<InlineRun> inline_runs;
  std::optional<PlacedBox> placed;

  // Null when the content is a token.
  const std::string* static_text() const { return std::get_if<std::string>(&content); }
  std::string* static_text() { return std::get_if<std::string>(&content); }

  // Null unless the content is a token of this kind.
  template <typename Token>
  const Token* token() const {
    return std::get_if<Token>(std::get_if<DynamicToken>(&content));
  }

  // Its own role, or else the one that its placed box follows.
  std::optional<TextRole> followed_role() const;

  bool operator==(const TextElement&) const = default;
};

// A line past the end of the stored levels is a body line.
LineLevel level_of_line(std::span<const LineLevel> levels, std::size_t line);
void drop_trailing_body(std::vector<LineLevel>& levels);

}  // namespace qlm_domain

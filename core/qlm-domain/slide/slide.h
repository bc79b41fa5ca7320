// A slide: the unit that an operator takes to air. Plain values: any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/qlm-domain/geom.h"
#include "core/qlm-domain/id.h"
#include "core/qlm-domain/slide/element.h"
#include "core/qlm-domain/transition.h"

namespace qlm_domain {

// How a text slide's words and blocks are placed. The first four hold a QR code or a countdown
// beside the words; Free means that every element stays at its stored frame.
enum class LayoutKind : std::uint8_t {
  TextLeft,
  TextRight,
  Stacked,
  Spotlight,
  Centred,
  Left,
  Top,
  Free,
};

// The names that edit paths use: "text_left", "stacked" and so on.
std::string_view name_of(LayoutKind kind);
std::optional<LayoutKind> layout_kind_from_name(std::string_view name);

// What a text slide can hold beside its words, one of each at most.
enum class BlockKind : std::uint8_t { Background, LowerThird, Qr, Countdown, AudioCue, Transition };

inline constexpr std::array all_block_kinds{BlockKind::Background, BlockKind::LowerThird,
                                            BlockKind::Qr,         BlockKind::Countdown,
                                            BlockKind::AudioCue,   BlockKind::Transition};

struct BlockLine {
  BlockKind kind = BlockKind::Background;
  // How many lines of the words are above the block.
  std::uint32_t line = 0;

  bool operator==(const BlockLine&) const = default;
};

// Where each held block sits among `line_count` lines, top to bottom. A block without a stored
// place goes below the last line.
std::vector<BlockLine> placed_blocks(std::span<const BlockLine> stored, std::span<const BlockKind> held,
                                     std::uint32_t line_count);

// One reveal step: the element stays hidden on air until a Next shows it.
struct Build {
  std::uint32_t element_index = 0;

  bool operator==(const Build&) const = default;
};

struct Label {
  std::string text;
  std::optional<Rgba> color;

  bool operator==(const Label&) const = default;
};

// A partial style over the theme, on a show or on one of its slides.
struct StyleOverride {
  std::optional<Rgba> background;
  // A family for every role.
  std::optional<std::string> font;
  // A scale on every role's size.
  std::optional<float> size;

  bool is_empty() const { return !background && !font && !size; }

  bool operator==(const StyleOverride&) const = default;
};

struct RevealSteps {
  // For each element, the Next that reveals it; 0 shows from the start.
  std::vector<std::uint32_t> element_steps;
  std::uint32_t count = 0;

  bool operator==(const RevealSteps&) const = default;
};

struct Slide {
  SlideId id;
  // None inherits the item's or the playlist's.
  ThemeId theme;
  // Bottom to top.
  std::vector<Element> elements;
  std::string notes;
  std::optional<Transition> transition;
  std::vector<Build> builds;
  std::optional<Label> label;
  MediaId audio_cue;
  StyleOverride style;
  // Absent is automatic.
  std::optional<LayoutKind> layout;
  std::vector<BlockLine> block_lines;

  // The words of every box but the reference and the credit, one box to a line.
  std::string static_text() const;
  RevealSteps reveal_steps() const;

  bool operator==(const Slide&) const = default;
};

}  // namespace qlm_domain

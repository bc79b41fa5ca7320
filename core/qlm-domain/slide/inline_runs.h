// Bold, colour and the like on ranges of a text box's words. Offsets count UTF-16 code units,
// as text views do. A stored list is always canonical: sorted, without overlaps, without empty or
// plain runs, and with touching runs of one style merged. Pure: any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "core/qlm-domain/geom.h"

namespace qlm_domain {

// What a run adds to its box's style.
struct InlineStyle {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  std::optional<Rgba> color;
  std::optional<Rgba> highlight;

  bool is_plain() const { return *this == InlineStyle{}; }

  bool operator==(const InlineStyle&) const = default;
};

struct InlineRun {
  std::uint32_t start = 0;
  std::uint32_t len = 0;
  InlineStyle style;

  std::uint32_t end() const;

  bool operator==(const InlineRun&) const = default;
};

namespace inline_runs {

// One press of a formatting control.
struct SetFlag {
  bool InlineStyle::* flag;  // &InlineStyle::bold, italic, underline or strike
  bool on;

  bool operator==(const SetFlag&) const = default;
};
struct SetColor {
  std::optional<Rgba> InlineStyle::* which;  // &InlineStyle::color or highlight
  std::optional<Rgba> color;

  bool operator==(const SetColor&) const = default;
};
struct ClearAll {
  bool operator==(const ClearAll&) const = default;
};
using Change = std::variant<ClearAll, SetFlag, SetColor>;

// How many character pairs `remap` compares before it gives up on the middle of an edit.
inline constexpr std::size_t default_remap_budget = std::size_t{1} << 20;

// The offset at which each character starts.
std::vector<std::uint32_t> char_starts(std::string_view text);
// False past the end and between the halves of a surrogate pair.
bool is_boundary(std::string_view text, std::uint32_t offset);

bool is_canonical(std::span<const InlineRun> runs);
bool is_finite(std::span<const InlineRun> runs);

// Drops empty and plain runs and merges touching ones. It neither sorts nor clips.
std::vector<InlineRun> canonical(std::span<const InlineRun> runs);
// Any list of runs, sorted, clipped to whole characters of `text` and made canonical.
std::vector<InlineRun> runs_in(std::string_view text, std::span<const InlineRun> runs);
// The parts inside [from, to), moved so that `from` becomes `base`.
std::vector<InlineRun> slice(std::span<const InlineRun> runs, std::uint32_t from, std::uint32_t to,
                             std::uint32_t base);
// Canonical `runs` after `change` is pressed on [start, end).
std::vector<InlineRun> restyle(std::span<const InlineRun> runs, std::uint32_t start, std::uint32_t end,
                               const Change& change);
// Carries styles through an edit: kept characters keep theirs, typed ones take a neighbour's.
std::vector<InlineRun> remap(std::string_view old_text, std::span<const InlineRun> runs,
                             std::string_view new_text, std::size_t budget = default_remap_budget);

}  // namespace inline_runs
}  // namespace qlm_domain

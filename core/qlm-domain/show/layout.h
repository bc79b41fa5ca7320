// Where a text slide's words and blocks go. Pure: any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/qlm-domain/show/text_slide.h"

namespace qlm_domain {

struct SlideFrames {
  LayoutKind kind = LayoutKind::Centred;
  Rect words;
  bool words_centred = false;
  bool words_middle = false;
  std::optional<Rect> qr;
  std::optional<Rect> countdown;
  std::optional<Rect> lower_third;
  float aspect = 1;

  Align words_align() const { return words_centred ? Align::Centre : Align::Left; }
  VAlign words_valign() const { return words_middle ? VAlign::Middle : VAlign::Top; }

  bool operator==(const SlideFrames&) const = default;
};

namespace layout {

// As much of a text slide as choosing a layout needs.
struct Content {
  std::size_t lines = 0;
  std::size_t titles = 0;
  std::size_t chars = 0;
  bool qr = false;
  bool countdown = false;
  bool lower_third = false;

  static Content read(const TextSlide& slide);
  bool has_side_object() const { return qr || countdown; }
};

struct Choice {
  LayoutKind kind = LayoutKind::Centred;
  // False when nothing is stored, or the content no longer fits what is.
  bool is_stored = false;

  bool operator==(const Choice&) const = default;
};

Choice resolve(const Content& content, std::optional<LayoutKind> stored);
// The layouts to offer the operator, in order.
std::vector<LayoutKind> candidates(const Content& content);
SlideFrames arrange(const Content& content, LayoutKind kind, float aspect, float lower_third_top);

// The left edge of something `width` wide, aligned across `region`.
float aligned_x(const Rect& region, float width, Align align);
// The square that a QR element takes inside the region that the layout gave it.
Rect qr_frame(const QrElement& qr, const Rect& region, float aspect);

// Consecutive lines that are drawn as one box.
struct LineGroup {
  LineLevel level = LineLevel::Body;
  std::span<const std::string_view> lines;
};

// One frame for each group, stacked inside `frame` by an estimate of how the lines wrap.
std::vector<Rect> stacked(std::span<const LineGroup> groups, const TextStyle& style, const Rect& frame,
                          VAlign valign, float aspect);

// UTF-16 offsets into the words.
struct LineSpan {
  std::uint32_t start = 0;
  std::uint32_t end = 0;

  bool operator==(const LineSpan&) const = default;
};

// `line` is a view into `words`.
LineSpan line_span(std::string_view words, std::string_view line);
// The runs of consecutive `lines` of `words`, once those lines are joined with line feeds.
std::vector<InlineRun> rebased_runs(std::string_view words, std::span<const std::string_view> lines,
                                    std::span<const InlineRun> runs);

// Joins a slide's boxes of words back into one; nothing if it still is not a text slide then.
std::optional<Slide> tidied(const Slide& slide);

}  // namespace layout
}  // namespace qlm_domain

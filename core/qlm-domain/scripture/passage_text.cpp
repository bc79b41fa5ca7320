// A passage's ranges as text: the key that machines compare and the title that people read.
#include <fmt/format.h>

#include <algorithm>

#include "core/qlm-base/text/text.h"
#include "core/qlm-domain/scripture/passage.h"

namespace qlm_domain::passage {
namespace {

constexpr std::string_view open_end = "e";

std::optional<std::uint16_t> parse_number(std::string_view digits) {
  if (digits.starts_with('+')) digits.remove_prefix(1);
  return qlm_base::parse_integer<std::uint16_t>(digits);
}

std::optional<VerseRange> parse_range(std::string_view text) {
  const auto colon = text.find(':');
  const auto hyphen = text.find('-', colon);
  if (hyphen == std::string_view::npos) return std::nullopt;
  const std::string_view end = text.substr(hyphen + 1);
  const auto chapter = parse_number(text.substr(0, colon));
  const auto from = parse_number(text.substr(colon + 1, hyphen - colon - 1));
  const auto to = end == open_end ? chapter_end : parse_number(end);
  if (!chapter || !from || !to) return std::nullopt;
  return VerseRange{*chapter, *from, *to};
}

// Verses that follow one another without a gap, perhaps through several chapters.
struct Span {
  VerseAt start;
  std::uint16_t end_chapter = 0;
  // Unknown for an open range in a chapter of unknown length.
  std::optional<std::uint16_t> end_verse;
  bool reaches_chapter_end = false;

  bool is_whole_chapters() const { return start.verse == 1 && reaches_chapter_end; }
  bool crosses_chapters() const { return end_chapter != start.chapter; }
};

Span span_of(const VerseRange& range, std::optional<std::uint16_t> last_verse) {
  const bool reaches_end = range.to_verse >= last_verse.value_or(chapter_end);
  return {.start = {range.chapter, range.from_verse},
          .end_chapter = range.chapter,
          .end_verse = reaches_end ? last_verse : range.to_verse,
          .reaches_chapter_end = reaches_end};
}

std::vector<Span> spans_of(std::span<const VerseRange> ranges, const ChapterLength& chapter_length) {
  std::vector<Span> spans;
  for (const VerseRange& range : ranges) {
    Span span = span_of(range, chapter_length(range.chapter));
    if (!spans.empty() && spans.back().reaches_chapter_end && range.chapter == spans.back().end_chapter + 1 &&
        range.from_verse == 1) {
      span.start = spans.back().start;
      spans.pop_back();
    }
    spans.push_back(span);
  }
  return spans;
}

std::string as_chapters(const Span& span) {
  if (!span.crosses_chapters()) return fmt::to_string(span.start.chapter);
  return fmt::format("{}–{}", span.start.chapter, span.end_chapter);
}

std::string ending_of(const Span& span) {
  const std::string verse = span.end_verse ? fmt::to_string(*span.end_verse) : "ff";
  if (span.crosses_chapters()) return fmt::format("–{}:{}", span.end_chapter, verse);
  if (!span.end_verse) return verse;
  return span.end_verse == span.start.verse ? "" : "–" + verse;
}

std::string as_verses(const Span& span, std::optional<std::uint16_t> current_chapter) {
  if (span.start.chapter == current_chapter) return fmt::format("{}{}", span.start.verse, ending_of(span));
  return fmt::format("{}:{}{}", span.start.chapter, span.start.verse, ending_of(span));
}

}  // namespace

std::string range_key(std::span<const VerseRange> ranges) {
  std::vector<std::string> pieces;
  for (const VerseRange& range : ranges) {
    const std::string end =
        range.to_verse == chapter_end ? std::string(open_end) : fmt::to_string(range.to_verse);
    pieces.push_back(fmt::format("{}:{}-{}", range.chapter, range.from_verse, end));
  }
  return qlm_base::join(pieces, ",");
}

std::optional<std::vector<VerseRange>> parse_range_key(std::string_view key) {
  std::vector<VerseRange> ranges;
  if (key.empty()) return ranges;
  for (const std::string_view piece : qlm_base::split(key, ",")) {
    const auto range = parse_range(piece);
    if (!range) return std::nullopt;
    ranges.push_back(*range);
  }
  return ranges;
}

std::string title(std::string_view book_name, std::span<const VerseRange> ranges,
                  const ChapterLength& chapter_length) {
  if (ranges.empty()) return std::string(book_name);
  std::vector<std::string> pieces;
  // Once a verse has been named, a bare number reads as a verse, so chapters must be spelt out.
  std::optional<std::uint16_t> current_chapter;
  for (const Span& span : spans_of(ranges, chapter_length)) {
    if (!current_chapter && span.is_whole_chapters()) {
      pieces.push_back(as_chapters(span));
    } else {
      pieces.push_back(as_verses(span, current_chapter));
      current_chapter = span.end_chapter;
    }
  }
  return fmt::format("{} {}", book_name, qlm_base::join(pieces, ", "));
}

}  // namespace qlm_domain::passage

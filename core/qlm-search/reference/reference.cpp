/*
 * Parses typed references in stages, each working on what the one before it cut out. parse_with()
 * splits the text at semicolons; parse_one() takes the book name off the front of a piece, divides
 * the rest into numbers and a translation, and reads the numbers as spans, which append_chapters()
 * turns into one reference per chapter. A stage that cannot go on stops the whole parse through
 * refuse(), and the references gathered so far are dropped, so the caller gets either all of them
 * or one error.
 */
#include "core/qlm-search/reference/reference.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <span>

#include "core/qlm-base/format.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-base/text/utf8.h"

namespace qlm_search {
namespace {

using books::Book;
using qlm_base::is_ascii_digit;
using qlm_base::is_ascii_letter;
using qlm_base::quote;
using qlm_base::trim;
using qlm_domain::chapter_end;
using Kind = RefError::Kind;
using Words = std::span<const std::string_view>;

constexpr std::string_view digits = "0123456789";

enum class BareBook : bool { refused, opens };

// Without a verse it means the whole chapter: append_chapters() then starts at verse 1 or ends at
// chapter_end.
struct Endpoint {
  std::uint16_t chapter = 0;
  std::optional<std::uint16_t> verse;
};

struct Span {
  Endpoint start;
  Endpoint end;
};

// A refusal unwinds to parse_with(), which hands it to the caller as a value.
[[noreturn]] void refuse(Kind kind, std::string message, books::BookMatch books = {}) {
  throw RefError{kind, std::move(message), std::move(books)};
}

[[noreturn]] void refuse_numbers(std::string_view text) {
  refuse(Kind::NotChapterAndVerse, fmt::format("{} is not a chapter and verse", quote(text)));
}

[[noreturn]] void refuse_book(std::string_view name) {
  refuse(Kind::UnknownBook, fmt::format("no book called {}", quote(trim(name))));
}

// Everything before the chapter's first digit. Digits that lead into letters are a book's own.
std::string_view book_name_in(std::string_view text) {
  // In "1 Cor 13" a letter follows the 1, so the search for the chapter starts after it and the
  // name is "1 Cor ". In "3:16" a colon follows the 3, so there is no name. The trailing blank is
  // kept, and parse_one() skips exactly this many bytes to reach the numbers.
  const std::size_t after_number = std::min(text.find_first_not_of(digits), text.size());
  if (after_number > 0) {
    const std::size_t next = text.find_first_not_of(" \t\n\f\r", after_number);
    if (next == std::string_view::npos || !is_ascii_letter(text[next])) return {};
  }
  return text.substr(0, text.find_first_of(digits, after_number));
}

const Book& book_called(std::string_view name) {
  if (qlm_base::is_blank(name)) refuse(Kind::MissingBook, "no book name before the chapter");
  const books::BookMatch match = books::resolve(name);
  if (match.empty()) refuse_book(name);
  if (match.size() > 1) {
    refuse(Kind::AmbiguousBook, fmt::format("book name matches {} books", match.size()), match);
  }
  // The number came from the book tables by way of resolve(), so find()'s null is not tested for.
  return *books::find(match.front());
}

bool holds_letter(std::string_view word) {
  return std::ranges::any_of(qlm_base::CodePoints(word), qlm_base::is_alphabetic,
                             &qlm_base::CodePoint::value);
}

// "3 : 16" is "3:16", but "3 16" is not "316".
std::string chapter_text_of(Words words) {
  const auto run_together = [](std::string_view left, std::string_view right) {
    return is_ascii_digit(left.back()) && is_ascii_digit(right.front());
  };
  if (std::ranges::adjacent_find(words, run_together) != words.end())
    refuse_numbers(qlm_base::join(words, " "));
  return qlm_base::join(words, "");
}

bool is_translation_code(std::string_view word) {
  return word.size() >= 2 && is_ascii_letter(word.front()) &&
         std::ranges::all_of(word, [](char c) { return is_ascii_letter(c) || is_ascii_digit(c); });
}

std::string translation_of(Words trailing, std::string_view default_translation) {
  if (trailing.empty()) return qlm_base::to_ascii_lower(trim(default_translation));
  if (trailing.size() == 1 && is_translation_code(trailing[0])) return qlm_base::to_ascii_lower(trailing[0]);
  refuse(Kind::TrailingText,
         fmt::format("unexpected text after the reference: {}", quote(qlm_base::join(trailing, " "))));
}

std::uint16_t number(std::string_view text) {
  const auto value = qlm_base::parse_integer<std::uint16_t>(text);
  if (!value) refuse_numbers(text);
  return *value;
}

std::uint16_t verse_number(std::string_view text) {
  const std::uint16_t verse = number(text);
  if (verse == 0) refuse(Kind::VerseZero, "there is no verse 0");
  return verse;
}

// A bare number is a verse of `chapter` once verses have been named, and a chapter until then.
Endpoint endpoint(std::string_view text, std::uint16_t chapter, bool in_verses) {
  if (const std::size_t colon = text.find(':'); colon != std::string_view::npos) {
    const std::uint16_t verse = verse_number(text.substr(colon + 1));
    return {number(text.substr(0, colon)), verse};
  }
  return in_verses ? Endpoint{chapter, verse_number(text)} : Endpoint{number(text)};
}

Span span_of(std::string_view item, const Endpoint& previous) {
  // En and em dashes become hyphens first, so that one split finds every kind of range mark.
  const std::string hyphenated = qlm_base::replace_all(qlm_base::replace_all(item, "–", "-"), "—", "-");
  const auto ends = qlm_base::split(hyphenated, "-");
  // The end of the item before decides how a bare number reads: in "3:16,18" the 18 is verse 18 of
  // chapter 3, while in "3,4" the 4 is a chapter.
  const Endpoint start = endpoint(ends[0], previous.chapter, previous.verse.has_value());
  if (ends.size() == 1) return {start, start};
  // The start decides in the same way for the end: "3:16-18" ends at 3:18 and "3-4" at chapter 4,
  // while "3:16-4:2" names its own chapter.
  const Endpoint end = endpoint(ends[1], start.chapter, start.verse.has_value());
  if (ends.size() > 2) refuse_numbers(item);
  return {start, end};
}

std::vector<Span> spans_of(std::string_view chapter_text, const Book& book) {
  std::vector<Span> spans;
  for (const std::string_view item : qlm_base::split(chapter_text, ",")) {
    spans.push_back(span_of(item, spans.empty() ? Endpoint{} : spans.back().end));
  }
  // Checked once all items have been read, so text that is no number is refused before a chapter
  // out of range. The limit also bounds the loop in append_chapters().
  for (const auto& [start, end] : spans) {
    for (const std::uint16_t chapter : {start.chapter, end.chapter}) {
      if (chapter >= 1 && chapter <= book.chapters) continue;
      refuse(Kind::ChapterOutOfRange,
             fmt::format("chapter {} of a book with {} chapters", chapter, book.chapters), {book.number});
    }
  }
  return spans;
}

void append_chapters(References& references, const Span& span, const Book& book,
                     const std::string& translation) {
  const auto& [start, end] = span;
  if (end.chapter < start.chapter) {
    refuse(Kind::ChapterRangeReversed,
           fmt::format("chapter range {}-{} ends before it starts", start.chapter, end.chapter));
  }
  // A range over several chapters is cut at their borders: 3:16-4:2 becomes 3:16 to chapter_end
  // and 4:1 to 4:2. Chapters in between run from 1 to chapter_end.
  for (std::uint16_t chapter = start.chapter; chapter <= end.chapter; ++chapter) {
    const std::uint16_t from = chapter == start.chapter ? start.verse.value_or(1) : 1;
    const std::uint16_t to = chapter == end.chapter ? end.verse.value_or(chapter_end) : chapter_end;
    if (to < from) {
      refuse(Kind::VerseRangeReversed, fmt::format("verse range {}-{} ends before it starts", from, to));
    }
    references.push_back({translation, book.number, chapter, from, to});
  }
}

// The canon is numbered from 1 without gaps, so a number above its size is a deuterocanonical
// book. It has resolved by now, but without a chapter it is still reported as unknown.
Span opening_of(const Book& book, std::string_view name, BareBook bare_book) {
  // "Sir" and "Bel" alone are far likelier to be words than books.
  if (book.number > books::canon().size()) refuse_book(name);
  // A single character is refused even when it fits just one book.
  if (bare_book == BareBook::refused || qlm_base::count_characters(books::normalise(name)) < 2) {
    refuse(Kind::MissingChapter, "no chapter after the book name");
  }
  return {{.chapter = 1}, {.chapter = 1}};
}

void parse_one(References& references, std::string_view text, std::string_view default_translation,
               BareBook bare_book) {
  if (text.empty()) refuse(Kind::Empty, "no text to parse");
  const std::string_view name = book_name_in(text);
  const Book& book = book_called(name);

  const auto words = qlm_base::split_whitespace(text.substr(name.size()));
  // The first word with a letter ends the numbers: "3:16 KJV" gives "3:16" and "KJV". What follows
  // the numbers must be one translation code, so a second word there is refused.
  const auto trailing = std::ranges::find_if(words, holds_letter);
  const std::string chapter_text = chapter_text_of({words.begin(), trailing});
  const std::string translation = translation_of({trailing, words.end()}, default_translation);

  const auto spans =
      chapter_text.empty() ? std::vector{opening_of(book, name, bare_book)} : spans_of(chapter_text, book);
  for (const Span& span : spans) append_chapters(references, span, book, translation);
}

std::expected<References, RefError> parse_with(std::string_view text, std::string_view default_translation,
                                               BareBook bare_book) {
  // Only RefError becomes a value; other exceptions, such as a failed allocation, pass through to
  // the caller.
  try {
    References references;
    // No book carries over a semicolon: in "Rom 8:28; 9" the second piece is refused with
    // MissingBook.
    for (const std::string_view one : qlm_base::split(text, ";")) {
      parse_one(references, trim(one), default_translation, bare_book);
    }
    return references;
  } catch (RefError& error) {
    return std::unexpected(std::move(error));
  }
}

}  // namespace

std::expected<References, RefError> parse_reference(std::string_view text,
                                                    std::string_view default_translation) {
  return parse_with(text, default_translation, BareBook::refused);
}

std::expected<References, RefError> parse_reference_opening_named_book(std::string_view text,
                                                                       std::string_view default_translation) {
  return parse_with(text, default_translation, BareBook::opens);
}

}  // namespace qlm_search

// Reads typed scripture references: "Jn 3:16-18", "John 3-4", "Rom 8:28; 1 Cor 13 KJV".
// Chapters are held to the built-in book table; verses are left to the translation. Pure.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "core/qlm-domain/scripture/scripture.h"
#include "core/qlm-search/reference/books.h"

namespace qlm_search {

// Why a text is not a reference.
struct RefError {
  enum class Kind : std::uint8_t {
    Empty,
    MissingBook,
    UnknownBook,
    AmbiguousBook,
    MissingChapter,
    NotChapterAndVerse,
    ChapterOutOfRange,
    VerseZero,
    VerseRangeReversed,
    ChapterRangeReversed,
    TrailingText,
  };

  Kind kind = Kind::Empty;
  std::string message;
  // The candidates of AmbiguousBook, or the one book of ChapterOutOfRange.
  books::BookMatch books;
};

// One for each chapter or run of verses, in the order typed. Never empty.
using References = std::vector<qlm_domain::ScriptureRef>;

[[nodiscard]] std::expected<References, RefError> parse_reference(std::string_view text,
                                                                  std::string_view default_translation);
// The same, but a book's name alone means its first chapter.
[[nodiscard]] std::expected<References, RefError> parse_reference_opening_named_book(
    std::string_view text, std::string_view default_translation);

}  // namespace qlm_search

// What handlers ask of the Bible shelf. Any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/qlm-domain/scripture/passage.h"
#include "core/qlm-search/bible/bible.h"

namespace qlm_ffi {

class LiveDispatcher;

// The translation of a reference that names none: the operator's choice, or else the first that is
// installed. Empty when there is neither. Takes the index lock and then the shelf's.
[[nodiscard]] std::string default_translation(LiveDispatcher& core);

// The lengths of one book's chapters, for as long as the shelf is locked. A null Bible knows none.
[[nodiscard]] qlm_domain::ChapterLength chapter_lengths(const qlm_search::Bible* bible, std::uint8_t book);

// As the translation calls it, or in English without the translation.
[[nodiscard]] std::string book_name(const qlm_search::BibleSet& shelf, std::string_view translation,
                                    std::uint8_t book);

// "Psalm 46:1–3, 10".
[[nodiscard]] std::string passage_list_title(const qlm_search::BibleSet& shelf, std::string_view translation,
                                             std::uint8_t book, std::string_view range_key);

// Throws the refusal or failure that a shelf's error stands for.
[[noreturn]] void bible_failure(const qlm_search::BibleError& error);

}  // namespace qlm_ffi

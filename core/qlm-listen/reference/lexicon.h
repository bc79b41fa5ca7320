// The words of spoken scripture references: a transcript cut into atoms, spoken numbers folded
// into numbers, and the book index with the measures that recognise a book name said exactly,
// abbreviated or misheard. English only, ASCII letters. Pure; any thread. Nothing here keeps or
// writes the text it is given.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qlm_listen::reference {

enum class Kind : std::uint8_t { word, number, colon, comma, dash };

// One token, with its byte span in the text it came from.
struct Atom {
  Kind kind = Kind::word;
  // A word's lowercased text.
  std::string text;
  // A number's value.
  std::uint32_t value = 0;
  // The digits as written, for a plain run of digits only (not "3rd", not "three").
  std::optional<std::string> digits;
  std::size_t start = 0;
  std::size_t end = 0;

  [[nodiscard]] bool is_word() const { return kind == Kind::word; }
  [[nodiscard]] bool is_word(std::string_view word) const { return kind == Kind::word && text == word; }
  [[nodiscard]] bool is_number() const { return kind == Kind::number; }
  bool operator==(const Atom&) const = default;
};

using Atoms = std::vector<Atom>;

[[nodiscard]] Atoms tokenize(std::string_view text);
// Runs of number words become one number each: "one hundred and nineteen" is 119.
[[nodiscard]] Atoms compile_numbers(Atoms atoms);

// One number word below a hundred ("sixteen", "twentyone"); a bare tens word is not one.
[[nodiscard]] std::optional<std::uint32_t> small_word(std::string_view word);
struct Reading {
  std::uint32_t value = 0;
  std::size_t next = 0;
};
// A number below a hundred said in words, from atom `at` on ("twenty one", "twenty-one").
[[nodiscard]] std::optional<Reading> below(std::span<const Atom> atoms, std::size_t at);
// "first", "i" → 1; "second", "ii" → 2; "third", "iii" → 3.
[[nodiscard]] std::optional<std::uint8_t> ordinal_word(std::string_view word);
// An ordinal or a 1 to 3 at `at`, and a numbered book's base name after it ("first john").
[[nodiscard]] bool starts_numbered_book(std::span<const Atom> atoms, std::size_t at);

// "1 Samuel" → samuel, "Song of Solomon" → songofsolomon.
[[nodiscard]] std::string base_name(std::string_view display_name);
// The words among `count` atoms from `first`, joined, apostrophes removed.
[[nodiscard]] std::string squash(std::span<const Atom> atoms, std::size_t first, std::size_t count);
// The phonetic key: "Philemon", "fylman" and "fileman" all give flmn.
[[nodiscard]] std::string phon(std::string_view word);
// Optimal string alignment distance: a swap of two neighbours costs one.
[[nodiscard]] std::size_t fuzzy_distance(std::string_view a, std::string_view b);
// The same, but any distance above `cap` answers cap + 1; cheaper, and allocates nothing.
[[nodiscard]] std::size_t fuzzy_distance_capped(std::string_view a, std::string_view b, std::size_t cap);

[[nodiscard]] bool is_word(std::span<const Atom> atoms, std::size_t at);
[[nodiscard]] bool is_colon(std::span<const Atom> atoms, std::size_t at);
[[nodiscard]] bool is_range(std::span<const Atom> atoms, std::size_t at);

// How often each of a to z occurs, and then everything else.
using LetterCounts = std::array<std::uint8_t, 27>;
[[nodiscard]] LetterCounts letter_counts(std::string_view word);
// No edit distance between two words can be below this.
[[nodiscard]] std::size_t distance_at_least(const LetterCounts& a, std::size_t a_size, const LetterCounts& b,
                                            std::size_t b_size);

// The book index, built once from the book table (books 1 to 66).
struct Index {
  // For each book (at number - 1): its base name and every alias of 4 or more characters,
  // without a numbered book's digit; sorted, without repeats.
  std::vector<std::vector<std::string>> forms;
  std::map<std::string, std::uint8_t, std::less<>> aliases;
  // The aliases that do not begin with a digit.
  std::set<std::string, std::less<>> unnumbered_aliases;
  // The base names of the numbered books: "john", "kings", "samuel" ...
  std::set<std::string, std::less<>> numbered_bases;

  // What the fuzzy match reads again and again, kept beside the forms in the same shape: each
  // form's phonetic key, and how often each letter occurs in it.
  std::vector<std::vector<std::string>> form_keys;
  std::vector<std::vector<LetterCounts>> form_letters;
  std::vector<std::string> base_names;
  std::vector<bool> numbered;
};

[[nodiscard]] Index build_index();
[[nodiscard]] const Index& index();

}  // namespace qlm_listen::reference

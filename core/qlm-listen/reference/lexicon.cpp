/*
 * Turns transcript text into word, number and punctuation atoms, and supplies the comparisons that
 * match misheard words to Bible book names. tokenize cuts the text and compile_numbers then folds
 * spoken numbers into number atoms; both keep byte offsets into the given text. The small tests on
 * atoms take a position and answer false past the end, so a caller may look ahead freely. The
 * spelling forms, sound keys and letter counts of the books are worked out once, on the first call
 * of index, and shared from then on.
 */
#include "core/qlm-listen/reference/lexicon.h"

#include <algorithm>
#include <array>
#include <limits>

#include "core/qlm-search/reference/books.h"

namespace qlm_listen::reference {
namespace {

struct NumberWord {
  std::string_view word;
  std::uint32_t value;
};

// Kept apart from the other numbers because only one to nine may stand before "hundred", after a
// tens word, or around "oh".
constexpr std::array<NumberWord, 9> units = {{{"one", 1},
                                              {"two", 2},
                                              {"three", 3},
                                              {"four", 4},
                                              {"five", 5},
                                              {"six", 6},
                                              {"seven", 7},
                                              {"eight", 8},
                                              {"nine", 9}}};

// These never combine with a tens word, so "twenty eleven" stays two numbers, 20 and 11.
constexpr std::array<NumberWord, 11> zero_and_teens = {{{"zero", 0},
                                                        {"ten", 10},
                                                        {"eleven", 11},
                                                        {"twelve", 12},
                                                        {"thirteen", 13},
                                                        {"fourteen", 14},
                                                        {"fifteen", 15},
                                                        {"sixteen", 16},
                                                        {"seventeen", 17},
                                                        {"eighteen", 18},
                                                        {"nineteen", 19}}};

// "fourty" is heard often enough to count.
constexpr std::array<NumberWord, 9> tens = {{{"twenty", 20},
                                             {"thirty", 30},
                                             {"forty", 40},
                                             {"fourty", 40},
                                             {"fifty", 50},
                                             {"sixty", 60},
                                             {"seventy", 70},
                                             {"eighty", 80},
                                             {"ninety", 90}}};

template <std::size_t N>
std::optional<std::uint32_t> look_up(const std::array<NumberWord, N>& table, std::string_view word) {
  for (const auto& entry : table) {
    if (entry.word == word) return entry.value;
  }
  return std::nullopt;
}

std::optional<std::uint32_t> unit(std::string_view word) { return look_up(units, word); }
std::optional<std::uint32_t> tens_word(std::string_view word) { return look_up(tens, word); }

// Past the end, or on an atom that is no word, this gives nothing, so callers can pass at + 1 or
// at + 2 unchecked.
std::optional<std::uint32_t> unit_at(std::span<const Atom> atoms, std::size_t at) {
  if (at >= atoms.size() || !atoms[at].is_word()) return std::nullopt;
  return unit(atoms[at].text);
}

bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool is_ascii_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool starts_with_digit(std::string_view text) { return !text.empty() && text[0] >= '0' && text[0] <= '9'; }

// start and end are byte offsets into the text, with end one past the last byte.
struct Scalar {
  char32_t value;
  std::size_t start;
  std::size_t end;
};

// Unicode scalar values with their byte spans; a malformed byte stands for itself, so offsets
// always fall on the bytes that were given.
std::vector<Scalar> scalars_of(std::string_view text) {
  std::vector<Scalar> out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    char32_t value = lead;
    // The lead byte fixes the length and leaves its payload bits in value. Bytes that cannot begin
    // a UTF-8 character get length 0 below and so count as malformed.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      value = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      value = lead & 0x07u;
    } else if (lead >= 0x80) {
      length = 0;
    }
    // A character cut off by the end of the text is malformed too.
    bool valid = length > 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0u) != 0x80u) valid = false;
      // Each following byte adds six bits. For E2 80 99 the value goes 0x2, 0x80, 0x2019, the
      // curly apostrophe that tokenize accepts.
      value = (value << 6) | (next & 0x3Fu);
    }
    if (!valid) {
      // Not a character of any class: a separator.
      out.push_back({0xFFFD, i, i + 1});
      // Only one byte is passed over, so a good character right after a broken lead byte is still
      // read.
      ++i;
      continue;
    }
    out.push_back({value, i, i + length});
    i += length;
  }
  return out;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// Letters, digits and a few signs make atoms; everything else, spaces and full stops included,
// only separates. "3.16" therefore gives the two numbers 3 and 16 with nothing between them. Words
// are lowercased here, which the word tables and comparisons below depend on.
Atoms tokenize(std::string_view text) {
  Atoms atoms;
  const auto chars = scalars_of(text);
  const auto is_apostrophe = [](char32_t c) { return c == U'\'' || c == U'\u2019'; };
  std::size_t i = 0;
  while (i < chars.size()) {
    const char32_t c = chars[i].value;
    if (is_ascii_digit(c)) {
      std::size_t j = i;
      std::uint64_t value = 0;
      std::string digits;
      while (j < chars.size() && is_ascii_digit(chars[j].value)) {
        // The value stops at the 32-bit maximum instead of wrapping. Ten times that maximum plus
        // nine still fits the 64-bit sum, so the step itself cannot overflow.
        value = std::min<std::uint64_t>(value * 10 + (chars[j].value - U'0'),
                                        std::numeric_limits<std::uint32_t>::max());
        digits.push_back(static_cast<char>(chars[j].value));
        ++j;
      }
      bool ordinal = false;
      // Both suffix letters must directly follow the digits, in lower case. "3rd" becomes the
      // number 3 with a span that covers the suffix, so the letters do not turn into a word of
      // their own.
      if (j + 1 < chars.size()) {
        const char32_t a = chars[j].value;
        const char32_t b = chars[j + 1].value;
        for (const auto* suffix : {U"st", U"nd", U"rd", U"th"}) {
          if (a == suffix[0] && b == suffix[1]) {
            ordinal = true;
            break;
          }
        }
      }
      if (ordinal) j += 2;
      Atom atom{.kind = Kind::number,
                .value = static_cast<std::uint32_t>(value),
                .start = chars[i].start,
                .end = chars[j - 1].end};
      // digits keeps the numeral as written, leading zeros included. It stays empty for ordinals,
      // as it does for the spoken numbers made by compile_numbers.
      if (!ordinal) atom.digits = std::move(digits);
      atoms.push_back(std::move(atom));
      i = j;
    } else if (is_ascii_letter(c)) {
      std::size_t j = i;
      std::string word;
      while (j < chars.size()) {
        const char32_t d = chars[j].value;
        if (is_ascii_letter(d)) {
          word.push_back(lower(static_cast<char>(d)));
          // An apostrophe is kept only when a letter follows: "John's" is one word, while the mark
          // that ends "Moses'" is left out. Straight and curly forms are both stored as the
          // straight one.
          ++j;
        } else if (is_apostrophe(d) && j + 1 < chars.size() && is_ascii_letter(chars[j + 1].value)) {
          word.push_back('\'');
          ++j;
        } else {
          break;
        }
      }
      atoms.push_back(
          {.kind = Kind::word, .text = std::move(word), .start = chars[i].start, .end = chars[j - 1].end});
      i = j;
    } else {
      std::optional<Kind> kind;
      if (c == U':') kind = Kind::colon;
      if (c == U',') kind = Kind::comma;
      // The hyphen, the en dash and the em dash are one kind, so ranges read alike however they
      // are typed.
      if (c == U'-' || c == U'\u2013' || c == U'\u2014') kind = Kind::dash;
      if (kind) atoms.push_back({.kind = *kind, .start = chars[i].start, .end = chars[i].end});
      ++i;
    }
  }
  return atoms;
}

// Besides the single words this reads run-together ones: "twentyone" is "twenty" plus "one", 21. A
// bare tens word gives nothing here; below looks for those first.
std::optional<std::uint32_t> small_word(std::string_view word) {
  if (const auto value = unit(word)) return value;
  if (const auto value = look_up(zero_and_teens, word)) return value;
  for (const auto& entry : tens) {
    if (word.size() > entry.word.size() && word.starts_with(entry.word)) {
      if (const auto rest = unit(word.substr(entry.word.size()))) return entry.value + *rest;
    }
  }
  return std::nullopt;
}

// Reads one number under a hundred starting at the given atom; next is the index after the last
// atom used. The tens word is tried first so that "twenty one" becomes 21 and not 20 followed by
// 1.
std::optional<Reading> below(std::span<const Atom> atoms, std::size_t at) {
  if (at >= atoms.size() || !atoms[at].is_word()) return std::nullopt;
  if (const auto ten = tens_word(atoms[at].text)) {
    if (const auto u = unit_at(atoms, at + 1)) return Reading{*ten + *u, at + 2};
    // A dash is used up only when a unit follows it. "twenty-one" is 21, but in "twenty-thirty"
    // the reading ends at 20 and the dash remains to mark a range.
    if (at + 1 < atoms.size() && atoms[at + 1].kind == Kind::dash) {
      if (const auto u = unit_at(atoms, at + 2)) return Reading{*ten + *u, at + 3};
    }
    return Reading{*ten, at + 1};
  }
  if (const auto value = small_word(atoms[at].text)) return Reading{*value, at + 1};
  return std::nullopt;
}

// Replaces each spoken number with one number atom and moves all other atoms across unchanged.
// Neighbouring numbers that do not combine stay apart, so "three sixteen" gives 3 and 16, as
// chapter and verse need.
Atoms compile_numbers(Atoms atoms) {
  Atoms out;
  out.reserve(atoms.size());
  std::size_t i = 0;
  const auto word_is = [&](std::size_t at, std::string_view word) {
    return at < atoms.size() && atoms[at].is_word(word);
  };
  while (i < atoms.size()) {
    if (!atoms[i].is_word()) {
      out.push_back(std::move(atoms[i]));
      ++i;
      continue;
    }
    const std::string& w = atoms[i].text;
    std::optional<Reading> reading;
    const auto u1 = unit(w);
    if ((w == "a" || u1) && word_is(i + 1, "hundred")) {
      const std::uint32_t hundreds = w == "a" ? 100 : 100 * *u1;
      std::size_t j = i + 2;
      // "and" belongs to the number only when another number follows. In "one hundred and
      // nineteen" j moves from 2 to 3, the rest is 19 and the result 119; in "one hundred and
      // verse" the "and" stays a word.
      if (word_is(j, "and") && below(atoms, j + 1)) ++j;
      if (const auto rest = below(atoms, j))
        reading = Reading{hundreds + rest->value, rest->next};
      else
        reading = Reading{hundreds, j};
    } else if (u1 && (word_is(i + 1, "oh") || word_is(i + 1, "zero")) && unit_at(atoms, i + 2)) {
      // "one oh five" is 100 + 5 = 105. Without a unit after "oh", only the "one" is read.
      reading = Reading{100 * *u1 + *unit_at(atoms, i + 2), i + 3};
    } else {
      reading = below(atoms, i);
    }
    if (!reading) {
      out.push_back(std::move(atoms[i]));
      ++i;
      continue;
    }
    // The span runs from the first to the last word used, so text cut out by these offsets still
    // shows the number as it was spoken.
    out.push_back({.kind = Kind::number,
                   .value = reading->value,
                   .start = atoms[i].start,
                   .end = atoms[reading->next - 1].end});
    i = reading->next;
  }
  return out;
}

// "i" is also the pronoun, so a result here means little by itself; starts_numbered_book also
// checks the word that follows.
std::optional<std::uint8_t> ordinal_word(std::string_view word) {
  if (word == "first" || word == "i") return 1;
  if (word == "second" || word == "ii") return 2;
  if (word == "third" || word == "iii") return 3;
  return std::nullopt;
}

// Both parts must fit: "first john" and "1 john" pass, while "4 john" fails on the number and
// "first verse" on the name.
bool starts_numbered_book(std::span<const Atom> atoms, std::size_t at) {
  if (at + 1 >= atoms.size() || !atoms[at + 1].is_word()) return false;
  if (!index().numbered_bases.contains(atoms[at + 1].text)) return false;
  const Atom& first = atoms[at];
  if (first.is_word()) return ordinal_word(first.text).has_value();
  return first.is_number() && first.value >= 1 && first.value <= 3;
}

// Joins the words of a display name in lower case and leaves out a leading number: "1 John" gives
// "john", "Song of Solomon" gives "songofsolomon".
std::string base_name(std::string_view display_name) {
  std::vector<std::string_view> pieces;
  std::size_t i = 0;
  const auto space = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  };
  while (i < display_name.size()) {
    while (i < display_name.size() && space(display_name[i])) ++i;
    const std::size_t start = i;
    while (i < display_name.size() && !space(display_name[i])) ++i;
    if (i > start) pieces.push_back(display_name.substr(start, i - start));
  }
  std::string out;
  for (std::size_t k = starts_with_digit(display_name) ? 1 : 0; k < pieces.size(); ++k) out += pieces[k];
  for (char& c : out) c = lower(c);
  return out;
}

// count is in atoms, not words: a number or a sign adds no text but still uses a place. Past the
// end there is nothing to add, so the result may be empty. Apostrophes are dropped.
std::string squash(std::span<const Atom> atoms, std::size_t first, std::size_t count) {
  std::string out;
  for (std::size_t at = first; at < first + count && at < atoms.size(); ++at) {
    if (atoms[at].is_word()) out += atoms[at].text;
  }
  std::erase(out, '\'');
  return out;
}

namespace {

// One pass from left to right; text that was put in is not searched again. from must not be empty,
// or the position would never advance.
std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size() + 4);
  std::size_t at = 0;
  while (at < text.size()) {
    if (text.compare(at, from.size(), from) == 0) {
      out += to;
      at += from.size();
    } else {
      out += text[at++];
    }
  }
  return out;
}

}  // namespace

// Makes a rough sound key, so that different spellings of one sound compare equal. "philippians"
// becomes "filippians", then "filipians", then "flpns", and the misspelling "fillipians" ends as
// "flpns" too. "ph" and "ck" are handled as pairs before single letters change, and "y" becomes
// "i" in time to be dropped with the vowels.
std::string phon(std::string_view word) {
  std::string key(word);
  for (char& c : key) c = lower(c);
  key = replace_all(std::move(key), "ph", "f");
  key = replace_all(std::move(key), "ck", "k");
  key = replace_all(std::move(key), "x", "ks");
  key = replace_all(std::move(key), "y", "i");
  key = replace_all(std::move(key), "c", "k");
  key = replace_all(std::move(key), "q", "k");
  std::string single;
  // Doubled letters are reduced before the vowels go, so consonants that a vowel kept apart both
  // stay: "lilies" gives "lls".
  for (std::size_t i = 0; i < key.size(); ++i) {
    single += key[i];
    if (i + 1 < key.size() && key[i + 1] == key[i]) ++i;
  }
  std::string out;
  for (std::size_t i = 0; i < single.size(); ++i) {
    // A vowel in first place is kept, because it tells apart names that begin with one.
    if (i > 0 && std::string_view("aeiou").find(single[i]) != std::string_view::npos) continue;
    out += single[i];
  }
  return out;
}

namespace {

// The alignment table, in one flat run of (n+1)×(m+1) cells.
template <class Cells>
std::size_t alignment(std::string_view a, std::string_view b, Cells& d) {
  // Cell (i, j) holds the fewest edits that turn the first i letters of a into the first j letters
  // of b. Insertion, deletion, substitution and the swap of two neighbours cost 1 each, so "jonh"
  // is 1 away from "john".
  const std::size_t n = a.size();
  const std::size_t m = b.size();
  const auto at = [m](std::size_t i, std::size_t j) { return i * (m + 1) + j; };
  const auto cell = [&](std::size_t i, std::size_t j) { return static_cast<std::size_t>(d[at(i, j)]); };
  using Cell = std::remove_reference_t<decltype(d[0])>;
  // Against an empty word the distance is the number of letters, which fills the first column and
  // the first row.
  for (std::size_t i = 0; i <= n; ++i) d[at(i, 0)] = static_cast<Cell>(i);
  for (std::size_t j = 0; j <= m; ++j) d[at(0, j)] = static_cast<Cell>(j);
  for (std::size_t i = 1; i <= n; ++i) {
    for (std::size_t j = 1; j <= m; ++j) {
      std::size_t best = std::min(cell(i - 1, j) + 1, cell(i, j - 1) + 1);
      best = std::min(best, cell(i - 1, j - 1) + (a[i - 1] == b[j - 1] ? 0 : 1));
      // A swap builds on the cell two rows and two columns back, hence the need for two letters on
      // both sides.
      if (i >= 2 && j >= 2 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        best = std::min(best, cell(i - 2, j - 2) + 1);
      d[at(i, j)] = static_cast<Cell>(best);
    }
  }
  return cell(n, m);
}

}  // namespace

std::size_t fuzzy_distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> cells((a.size() + 1) * (b.size() + 1));
  return alignment(a, b, cells);
}

// Gives the same distance as fuzzy_distance up to cap, and cap + 1 for anything greater, without
// filling the whole table where it can stop early.
std::size_t fuzzy_distance_capped(std::string_view a, std::string_view b, std::size_t cap) {
  const std::size_t n = a.size();
  const std::size_t m = b.size();
  const std::size_t gap = n > m ? n - m : m - n;
  // Each edit changes the length by at most one, so the difference in length is already a lower
  // bound.
  if (gap > cap) return cap + 1;
  constexpr std::size_t longest = 63;
  // The short rows hold m + 1 cells of one byte, so b may have at most 63 letters and cap + 1 must
  // fit in 255. Other input takes the full table and is cut to the same range.
  if (m > longest || cap >= 255) return std::min(fuzzy_distance(a, b), cap + 1);
  // Three rows of the same table: two back, one back, and this one. Once two rows in a row are all
  // above the cap, nothing after them can come back under it.
  std::array<std::uint8_t, longest + 1> rows[3];
  // The rows start uninitialised. That is sound because two_back is first read at i = 2, when the
  // rotation has already made it point to row 0.
  auto* two_back = &rows[0];
  auto* one_back = &rows[1];
  auto* current = &rows[2];
  for (std::size_t j = 0; j <= m; ++j) (*one_back)[j] = static_cast<std::uint8_t>(j);
  std::size_t previous_least = 0;
  // The first column stops at 255. Since cap is at most 254 here, such a cell is above the cap
  // anyway and the answer does not change.
  for (std::size_t i = 1; i <= n; ++i) {
    (*current)[0] = static_cast<std::uint8_t>(std::min<std::size_t>(i, 255));
    std::size_t least = (*current)[0];
    for (std::size_t j = 1; j <= m; ++j) {
      std::size_t best = std::min<std::size_t>((*one_back)[j] + 1, (*current)[j - 1] + 1);
      best = std::min<std::size_t>(best, (*one_back)[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1));
      if (i >= 2 && j >= 2 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        best = std::min<std::size_t>(best, (*two_back)[j - 2] + 1);
      // Cutting at cap + 1 keeps the value within a byte and loses nothing, as all larger
      // distances give the same answer.
      best = std::min<std::size_t>(best, cap + 1);
      (*current)[j] = static_cast<std::uint8_t>(best);
      least = std::min(least, best);
    }
    // One row above the cap is not enough to stop, because a swap reaches over it to the row
    // before.
    if (least > cap && previous_least > cap) return cap + 1;
    previous_least = least;
    // Rotates the three pointers: this row becomes one back, the former one back becomes two back,
    // and the oldest row is overwritten next.
    std::swap(two_back, one_back);
    std::swap(one_back, current);
  }
  // After the last rotation the finished row is in one_back. With an empty a the loop never ran,
  // and row 0 gives m.
  return std::min<std::size_t>((*one_back)[m], cap + 1);
}

// Slots 0 to 25 count the lowercase letters and slot 26 gathers everything else. Counting stops at
// 255 rather than wrapping to 0.
LetterCounts letter_counts(std::string_view word) {
  LetterCounts counts{};
  for (const char c : word) {
    const std::size_t slot = c >= 'a' && c <= 'z' ? static_cast<std::size_t>(c - 'a') : 26;
    if (counts[slot] < 255) ++counts[slot];
  }
  return counts;
}

// Each edit (insertion, deletion, substitution, swap) changes what two words share by at most one.
std::size_t distance_at_least(const LetterCounts& a, std::size_t a_size, const LetterCounts& b,
                              std::size_t b_size) {
  // A lower bound that needs no table: "john" and "jonah" share four letters, so 5 - 4 says at
  // least 1 edit. Letter order is ignored, so two words with the same letters give 0 whatever
  // their real distance.
  std::size_t shared = 0;
  for (std::size_t slot = 0; slot < a.size(); ++slot) shared += std::min(a[slot], b[slot]);
  return std::max(a_size, b_size) - std::min(shared, std::max(a_size, b_size));
}

// Despite its general name this tests for the words that announce a verse; Atom::is_word tells
// whether an atom is a word at all.
bool is_word(std::span<const Atom> atoms, std::size_t at) {
  if (at >= atoms.size() || !atoms[at].is_word()) return false;
  const auto& w = atoms[at].text;
  return w == "v" || w == "vs" || w == "verse" || w == "verses";
}

// The sign and the spoken word "colon" count alike.
bool is_colon(std::span<const Atom> atoms, std::size_t at) {
  return at < atoms.size() && (atoms[at].kind == Kind::colon || atoms[at].is_word("colon"));
}

// A dash or one of the spoken words for a range. compile_numbers leaves a dash in place unless it
// joins a tens word to a unit.
bool is_range(std::span<const Atom> atoms, std::size_t at) {
  if (at >= atoms.size()) return false;
  if (atoms[at].kind == Kind::dash) return true;
  if (!atoms[at].is_word()) return false;
  const auto& w = atoms[at].text;
  return w == "to" || w == "thru" || w == "till" || w == "until" || w == "through";
}

// Collects, for each book in canon order, the names to look up exactly and the forms to compare by
// spelling and sound.
Index build_index() {
  Index out;
  constexpr std::uint8_t song_of_solomon = 22;
  for (const auto& book : qlm_search::books::canon()) {
    const bool numbered = starts_with_digit(book.name);
    const std::string base = base_name(book.name);
    std::set<std::string> forms{base};
    std::string_view rest = book.aliases;
    while (!rest.empty()) {
      const auto space = rest.find(' ');
      const std::string_view alias = rest.substr(0, space);
      rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
      // Doubled spaces give an empty alias, which is skipped. "song" alone is left out for this
      // one book, so the everyday word does not name it.
      if (alias.empty() || (book.number == song_of_solomon && alias == "song")) continue;
      out.aliases.emplace(std::string(alias), book.number);
      if (!starts_with_digit(alias)) out.unnumbered_aliases.emplace(alias);
      // Aliases of a numbered book carry their digit in front, so "1john" is compared as "john";
      // the digit is matched separately, as in starts_numbered_book.
      const std::string_view spoken = numbered ? alias.substr(1) : alias;
      // Shorter aliases are too easily close to ordinary words for loose matching and stay
      // exact-only. The base name is in the set from the start, whatever its length.
      if (spoken.size() >= 4) forms.emplace(spoken);
    }
    if (numbered) out.numbered_bases.insert(base);
    std::vector<std::string> sorted(forms.begin(), forms.end());
    std::vector<std::string> keys;
    std::vector<LetterCounts> letters;
    for (const auto& form : sorted) {
      keys.push_back(phon(form));
      letters.push_back(letter_counts(form));
    }
    // These lists run in parallel: one position means the same book in all of them, and inside a
    // book the forms, keys and letter counts line up too. An entry added to one must be added to
    // the others.
    out.form_letters.push_back(std::move(letters));
    out.forms.push_back(std::move(sorted));
    out.form_keys.push_back(std::move(keys));
    out.base_names.push_back(base);
    out.numbered.push_back(numbered);
  }
  return out;
}

const Index& index() {
  // Built on the first call; C++ guarantees that concurrent first calls wait for the one
  // construction. The reference stays valid until the program ends.
  static const Index built = build_index();
  return built;
}

}  // namespace qlm_listen::reference

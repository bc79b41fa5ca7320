/*
 * Walks the atoms of a transcript from left to right and, wherever a book name could begin, tries
 * stricter ways of naming a book before looser ones. scan_to first looks up runs of up to three
 * words in the alias table, then hands what is left to fuzzy_match, which compares spelling and
 * sound. A book found either way goes to read_locator, and only when that reads a reference is a
 * detection recorded and the walk moved past it. Otherwise book_named alone may be set. scan drops
 * the end positions, and detect tokenizes the text first.
 */
#include "core/qlm-listen/reference/scanner.h"

#include <algorithm>
#include <array>
#include <limits>

#include "core/qlm-base/text/utf8.h"
#include "core/qlm-search/reference/books.h"

namespace qlm_listen::reference {
namespace {

template <std::size_t N>
bool is_among(const std::array<std::string_view, N>& words, std::string_view word) {
  return std::ranges::find(words, word) != words.end();
}

// End a book name.
constexpr std::array<std::string_view, 18> stop_words = {
    "v",    "vs",   "to",    "in",    "at",    "and",    "the",     "chap",    "thru",
    "till", "from", "verse", "colon", "until", "verses", "chapter", "through", "chapters"};

// Names that are ordinary words too, and need a cue before them.
constexpr std::array<std::string_view, 13> ambiguous_book_names = {
    "job",  "act",  "mar",    "joe",     "rev",        "acts",       "mark",
    "john", "ruth", "judges", "numbers", "revelation", "revelations"};

// No misheard book name starts with one of these.
constexpr std::array<std::string_view, 24> function_words = {
    "a",    "of",   "an",   "my",   "by",   "on",   "our",  "his",   "her",   "for",   "let",   "this",
    "that", "book", "from", "with", "read", "turn", "lets", "their", "these", "those", "about", "gospel"};

struct Misheard {
  std::string_view heard;
  std::uint8_t book;
};
// Looked up only when no number came before the name, and the joined words must equal an entry in
// full. Book numbers count from 1, as row_of expects.
constexpr std::array<Misheard, 5> misheard = {
    {{"psal", 19}, {"fylman", 57}, {"filman", 57}, {"fileman", 57}, {"finalman", 57}}};

constexpr std::size_t far = std::numeric_limits<std::size_t>::max();

std::string without_apostrophes(std::string text) {
  std::erase(text, '\'');
  return text;
}

const qlm_search::books::Book& row_of(std::uint8_t book) { return qlm_search::books::canon()[book - 1]; }

// Cuts from the start of atom first to the end of atom end - 1. Bad ranges, and offsets that would
// split a UTF-8 character, give an empty string.
std::string heard_between(std::string_view text, std::span<const Atom> atoms, std::size_t first,
                          std::size_t end) {
  if (end == 0 || first >= end || end > atoms.size()) return {};
  const std::size_t from = atoms[first].start;
  const std::size_t to = atoms[end - 1].end;
  if (from > to || to > text.size() || !qlm_base::is_character_boundary(text, from) ||
      !qlm_base::is_character_boundary(text, to))
    return {};
  return std::string(text.substr(from, to - from));
}

// What the fuzzy stage makes of one name.
struct Fuzzy {
  // none lets scan_to try a shorter run of words, while ambiguous and accepted both end the search
  // there. book means something only with accepted.
  enum class Outcome : std::uint8_t { none, ambiguous, accepted };
  Outcome outcome = Outcome::none;
  std::uint8_t book = 0;
};

// Returns at the first stage that decides: the misheard table, edit distance, a missing book
// number, the start of a long name, then sound. A decision can be ambiguous, which stops the later
// stages just as a match does.
Fuzzy fuzzy_match(const std::string& name, std::optional<std::uint8_t> prefix) {
  const Index& books = index();
  const std::size_t c = name.size();
  if (!prefix) {
    for (const auto& [heard, book] : misheard) {
      if (heard == name) return {Fuzzy::Outcome::accepted, book};
    }
  }
  if (c > 30) return {};
  // One error is forgiven below 7 bytes, two from there on. The cap lies one higher because a
  // rival at best + 1 still matters: for a 7-byte name with best 2, a rival at 3 must be told from
  // one at 4.
  const std::size_t allowance = c < 7 ? 1 : 2;
  const std::size_t cap = allowance + 1;
  const auto canon = qlm_search::books::canon();

  const LetterCounts letters = letter_counts(name);
  const auto distance = [&](std::size_t row) {
    std::size_t least = far;
    const auto& forms = books.forms[row];
    for (std::size_t f = 0; f < forms.size(); ++f) {
      // Most words are far from every book; the letters they share tell most of them cheaply.
      if (distance_at_least(letters, c, books.form_letters[row][f], forms[f].size()) > cap) {
        least = std::min(least, cap + 1);
        continue;
      }
      least = std::min(least, fuzzy_distance_capped(name, forms[f], cap));
    }
    return least;
  };
  const auto is_candidate = [&](std::size_t row) {
    const std::string_view display = canon[row].name;
    if (prefix) return !display.empty() && display[0] == static_cast<char>('0' + *prefix);
    return !books.numbered[row];
  };

  std::array<std::size_t, 66> distances{};
  std::size_t best = far;
  for (std::size_t row = 0; row < canon.size(); ++row) {
    distances[row] = is_candidate(row) ? distance(row) : far;
    best = std::min(best, distances[row]);
  }

  // A winner needs a margin of two. If the best is 1 and another book lies at 1 or 2, the answer
  // is ambiguous; if the next lies at 3, the book is accepted.
  if (best <= allowance) {
    std::size_t at_best = 0;
    std::size_t row_at_best = 0;
    bool near = false;
    for (std::size_t row = 0; row < canon.size(); ++row) {
      if (distances[row] == best) {
        ++at_best;
        row_at_best = row;
      } else if (distances[row] <= best + 1) {
        near = true;
      }
    }
    if (at_best == 1 && !near) return {Fuzzy::Outcome::accepted, canon[row_at_best].number};
    return {Fuzzy::Outcome::ambiguous};
  }

  // These rows were left at far above, so their distance is worked out now. A name close to a
  // numbered book but said without its number stays ambiguous.
  if (!prefix) {
    for (std::size_t row = 0; row < canon.size(); ++row) {
      if (books.numbered[row] && distance(row) <= allowance) return {Fuzzy::Outcome::ambiguous};
    }
  }
  // A name cut short, of at least 7 bytes, counts when exactly one candidate's base name begins
  // with it and is longer.
  if (c >= 7) {
    std::size_t begun = 0;
    std::size_t row_begun = 0;
    for (std::size_t row = 0; row < canon.size(); ++row) {
      const std::string& base = books.base_names[row];
      if (is_candidate(row) && base.size() > c && base.starts_with(name)) {
        ++begun;
        row_begun = row;
      }
    }
    if (begun == 1) return {Fuzzy::Outcome::accepted, canon[row_begun].number};
  }
  const std::string key = phon(name);
  std::size_t sounding = 0;
  std::size_t row_sounding = 0;
  for (std::size_t row = 0; row < canon.size(); ++row) {
    if (!is_candidate(row)) continue;
    if (std::ranges::find(books.form_keys[row], key) != books.form_keys[row].end()) {
      ++sounding;
      row_sounding = row;
    }
  }
  if (sounding == 1) return {Fuzzy::Outcome::accepted, canon[row_sounding].number};
  if (sounding > 1) return {Fuzzy::Outcome::ambiguous};
  return {};
}

}  // namespace

bool cue_before(std::span<const Atom> atoms, std::size_t at) {
  if (at > atoms.size()) return false;
  if (at >= 1 && (atoms[at - 1].is_word("chapter") || atoms[at - 1].is_word("chap"))) return true;
  if (at >= 2) {
    const Atom& first = atoms[at - 2];
    const Atom& second = atoms[at - 1];
    if ((first.is_word("turn") || first.is_word("open")) && second.is_word("to")) return true;
    if (first.is_word("book") && second.is_word("of")) return true;
  }
  return false;
}

ScanResult scan_to(std::string_view text, std::span<const Atom> atoms,
                   const qlm_search::VerseCounts& counts) {
  ScanResult result;
  const Index& books = index();
  const auto record = [&](std::size_t first, const LocatorReading& reading) {
    result.detections.emplace_back(Detected{.candidates = reading.candidates,
                                            .heard = heard_between(text, atoms, first, reading.end),
                                            .low_confidence = reading.low_confidence},
                                   reading.end);
    result.book_named = true;
  };

  std::size_t i = 0;
  while (i < atoms.size()) {
    std::optional<std::uint8_t> prefix;
    // A number counts as part of a name only when a word follows it: 1 to 3 as a figure, or
    // whatever ordinal_word accepts.
    if (i + 1 < atoms.size() && atoms[i + 1].is_word()) {
      if (atoms[i].is_word())
        prefix = ordinal_word(atoms[i].text);
      else if (atoms[i].is_number() && atoms[i].value >= 1 && atoms[i].value <= 3)
        prefix = static_cast<std::uint8_t>(atoms[i].value);
    }
    const std::size_t s = prefix ? i + 1 : i;
    const bool prefix_is_i = prefix && atoms[i].is_word("i");
    if (s >= atoms.size() || !atoms[s].is_word()) {
      ++i;
      continue;
    }
    // Takes at most three words and ends before a stop word, so "john chapter 3" gives n = 1.
    std::size_t n = 0;
    while (n < 3 && s + n < atoms.size() && atoms[s + n].is_word() &&
           !is_among(stop_words, atoms[s + n].text))
      ++n;
    if (n == 0) {
      ++i;
      continue;
    }
    const std::string digits = prefix ? std::string(1, static_cast<char>('0' + *prefix)) : std::string();

    bool alias_matched = false;
    std::optional<std::size_t> next;
    // Longest run first. When a name is known but no reference follows, shorter runs still get
    // their turn, and alias_matched remembers the name.
    for (std::size_t k = n; k >= 1 && !next; --k) {
      const std::string joined = squash(atoms, s, k);
      const auto hit = books.aliases.find(digits + joined);
      if (hit == books.aliases.end()) continue;
      const auto& row = row_of(hit->second);
      NameMatch match{.kind = joined.size() >= 3 ? MatchKind::exact : MatchKind::exact_short,
                      .i_john = prefix_is_i && base_name(row.name) == "john"};
      // Names under three bytes are never cued; ambiguous ones need a cue right before s.
      match.cued =
          match.kind == MatchKind::exact && (!is_among(ambiguous_book_names, joined) || cue_before(atoms, s));
      if (const auto reading = read_locator(atoms, counts, row, s + k, match)) {
        // Recorded from i, not s, so that heard includes the number.
        record(i, *reading);
        next = reading->end;
      } else {
        alias_matched = true;
      }
    }
    if (next) {
      i = *next;
      continue;
    }
    // The fuzzy stage is skipped for a known name. After a number, the next pass starts at the
    // name itself, now without its number.
    if (alias_matched) {
      result.book_named = true;
      ++i;
      continue;
    }

    // The number sits at most one byte from a word found in unnumbered_aliases. Moving to s + 1
    // passes both, so the word is not tried again alone.
    if (prefix && atoms[s].start <= atoms[i].end + 1 &&
        books.unnumbered_aliases.contains(without_apostrophes(atoms[s].text))) {
      result.book_named = true;
      i = s + 1;
      continue;
    }
    if (is_among(function_words, atoms[s].text)) {
      ++i;
      continue;
    }
    bool settled = false;
    // Unlike the alias loop, the first run that fuzzy_match decides is final, even if read_locator
    // then finds nothing.
    for (std::size_t k = n; k >= 1 && !settled; --k) {
      const std::string name = squash(atoms, s, k);
      if (name.size() < 4) continue;
      const Fuzzy found = fuzzy_match(name, prefix);
      if (found.outcome == Fuzzy::Outcome::none) continue;
      settled = true;
      if (found.outcome == Fuzzy::Outcome::ambiguous) {
        result.book_named = true;
        ++i;
        break;
      }
      if (const auto reading =
              read_locator(atoms, counts, row_of(found.book), s + k, {.kind = MatchKind::fuzzy})) {
        record(i, *reading);
        i = reading->end;
      } else {
        result.book_named = true;
        ++i;
      }
    }
    if (!settled) ++i;
  }
  return result;
}

Scan scan(std::string_view text, std::span<const Atom> atoms, const qlm_search::VerseCounts& counts) {
  ScanResult found = scan_to(text, atoms, counts);
  Scan out{.book_named = found.book_named};
  out.detections.reserve(found.detections.size());
  for (auto& [detection, end] : found.detections) out.detections.push_back(std::move(detection));
  return out;
}

// The same text goes to both steps, as the atoms' offsets point into it.
std::vector<Detected> detect(std::string_view text, const qlm_search::VerseCounts& counts) {
  const Atoms atoms = compile_numbers(tokenize(text));
  return scan(text, atoms, counts).detections;
}

}  // namespace qlm_listen::reference

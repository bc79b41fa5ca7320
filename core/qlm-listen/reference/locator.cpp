/*
 * Reads the atoms after a matched book name as chapter, verse and range, and turns the result into
 * scored candidates. read_locator first tries to split an over-large run of digits, passing each
 * split through the grammar as a preset; without a usable split it runs the grammar once. Grammar
 * moves forward by handing the next atom index from method to method while filling one shared
 * Locator, and a successful path ends in bounded, which holds it to the book's chapters and verse
 * counts. candidate then writes the text and has the reference parser confirm it. Each Grammar
 * serves a single read, as its state is not reset.
 */
#include "core/qlm-listen/reference/locator.h"

#include <fmt/format.h>

#include <charconv>

#include "core/qlm-search/reference/reference.h"

namespace qlm_listen::reference {
namespace {

// Chapters and verses are kept in 16 bits, so values are held to this before they are narrowed; a
// cast alone would wrap 65539 to 3.
constexpr std::uint32_t largest = 65535;

// An index past the end answers false, which lets the grammar look ahead without checking the
// length first.
bool number_at(std::span<const Atom> atoms, std::size_t at) {
  return at < atoms.size() && atoms[at].is_number();
}
bool comma_at(std::span<const Atom> atoms, std::size_t at) {
  return at < atoms.size() && atoms[at].kind == Kind::comma;
}
bool word_at(std::span<const Atom> atoms, std::size_t at, std::string_view word) {
  return at < atoms.size() && atoms[at].is_word(word);
}
// A verse word, a colon or the word "colon".
bool verse_mark(std::span<const Atom> atoms, std::size_t at) {
  return is_word(atoms, at) || is_colon(atoms, at);
}

// Callers pass 1 as `least`, so a zero never becomes a verse.
std::optional<std::uint16_t> in_range(std::uint32_t value, std::uint32_t least) {
  if (value < least || value > largest) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

// The locator's grammar over one run of atoms, for one book.
class Grammar {
 public:
  // The atoms and counts are borrowed, not copied, and must outlive the Grammar.
  Grammar(std::span<const Atom> atoms, const qlm_search::VerseCounts& counts, std::uint16_t chapters,
          std::uint8_t book, int mode)
      : atoms_(atoms), counts_(counts), chapters_(chapters), book_(book), mode_(mode) {}

  // A preset replaces the single number atom at the start with a chapter and verse already split
  // from its digits; what follows is then read as after any other verse.
  std::optional<Locator> read(std::size_t start, std::optional<ChapterVerse> preset) {
    std::size_t i = skip_fillers(start);

    // A verse word with no chapter before it, as in "Jude verse 5", has a meaning only in a
    // one-chapter book: 1:5. In a longer book the chapter is unknown, so nothing is read.
    if (is_word(atoms_, i)) {
      if (chapters_ != 1) return std::nullopt;
      const auto verse = spoken_verse(atoms_, i + 1);
      if (!verse) return std::nullopt;
      found_.chapter = 1;
      return verse_read(verse->value, verse->next, true);
    }

    if (preset) {
      found_.chapter = preset->first;
      return verse_read(preset->second, i + 1, false);
    }

    // A zero gets past this test and is refused later, by in_range or bounded.
    if (!number_at(atoms_, i) || atoms_[i].value > largest) return std::nullopt;
    const Atom& chapter_atom = atoms_[i];
    std::uint32_t chapter = chapter_atom.value;
    std::size_t n = i + 1;
    constexpr std::uint8_t psalms = 19;
    // In Psalms, a 1 followed by 10 to 50 is a hundred said short: the atoms 1 and 19 become
    // chapter 119, and both are consumed. It remains a guess, hence the uncertain mark.
    if (book_ == psalms && chapter == 1 && number_at(atoms_, n) && atoms_[n].value >= 10 &&
        atoms_[n].value <= 50) {
      chapter = 100 + atoms_[n].value;
      n = i + 2;
      found_.uncertain = true;
    }
    found_.chapter = static_cast<std::uint16_t>(chapter);
    return after_chapter(chapter_atom, n);
  }

 private:
  // Stops directly after the first chapter word, so a filler standing between "chapter" and its
  // number is not skipped and the read fails.
  std::size_t skip_fillers(std::size_t at) const {
    while (at < atoms_.size()) {
      const Atom& atom = atoms_[at];
      if (atom.kind == Kind::comma || atom.is_word("in") || atom.is_word("at") || atom.is_word("the") ||
          atom.is_word("from")) {
        ++at;
      } else if (atom.is_word("chap") || atom.is_word("chapter") || atom.is_word("chapters")) {
        return at + 1;
      } else {
        break;
      }
    }
    return at;
  }

  // The first branch that matches decides, so their order matters: the bare comma case near the
  // end relies on commas before a verse word or a range having been handled. A branch that finds a
  // broken continuation returns nothing instead of falling back to the chapter, so "3 verse"
  // without a number does not become chapter 3.
  std::optional<Locator> after_chapter(const Atom& chapter_atom, std::size_t n) {
    const std::uint32_t c = found_.chapter;
    const bool many = chapters_ > 1;

    if (verse_mark(atoms_, n)) {
      const auto verse = spoken_verse(atoms_, n + 1);
      if (!verse) return std::nullopt;
      return verse_read(verse->value, verse->next, true);
    }
    // In "3, 16 to 18" the range after the second number supports reading it as a verse, so this
    // needs no particular mode. The index passed on points at the range, which after_verse then
    // reads.
    if (comma_at(atoms_, n) && number_at(atoms_, n + 1) && is_range(atoms_, n + 2) && many) {
      const auto verse = in_range(atoms_[n + 1].value, 1);
      if (!verse) return std::nullopt;
      found_.uncertain = true;
      return verse_read(*verse, n + 2, false);
    }
    {
      // Looks past commas and "please" for "and verse 16" or "from verse 16". It moves its own
      // index, so the branches below still start at `n` when no joiner is found.
      std::size_t m = n;
      while (comma_at(atoms_, m) || word_at(atoms_, m, "please")) ++m;
      if ((word_at(atoms_, m, "and") || word_at(atoms_, m, "from")) && is_word(atoms_, m + 1)) {
        const auto verse = spoken_verse(atoms_, m + 2);
        if (!verse) return std::nullopt;
        return verse_read(verse->value, verse->next, true);
      }
    }
    if (n >= atoms_.size()) {
      if (!many) return one_chapter_verse(c, n);
      found_.end = n;
      return bounded();
    }
    if (comma_at(atoms_, n) && verse_mark(atoms_, n + 1)) {
      const auto verse = spoken_verse(atoms_, n + 2);
      if (!verse) return std::nullopt;
      return verse_read(verse->value, verse->next, true);
    }
    // A chapter range, "3 to 4". A colon after the second number is refused, since "3 to 4:2"
    // gives no starting verse. In a one-chapter book this is skipped and "5 to 7" ends up as
    // verses 1:5-7.
    if (is_range(atoms_, n) && many) {
      if (!number_at(atoms_, n + 1) || atoms_[n + 1].value > largest) return std::nullopt;
      if (is_colon(atoms_, n + 2)) return std::nullopt;
      found_.range_first = static_cast<std::uint16_t>(atoms_[n + 1].value);
      return chapter_tail(n + 2);
    }
    // Two numbers side by side are chapter and verse, "3 16" being 3:16, unless the second opens a
    // numbered book such as "1 samuel". In a one-chapter book the first must be 1.
    if (number_at(atoms_, n)) {
      if (starts_numbered_book(atoms_, n)) {
        if (!many) return one_chapter_verse(c, n);
        return look_ahead(n);
      }
      if (!many && c != 1) return std::nullopt;
      const auto verse = in_range(atoms_[n].value, 1);
      if (!verse) return std::nullopt;
      if (!many) found_.chapter = 1;
      found_.explicit_verse = true;
      return verse_read(*verse, n + 1, false);
    }
    // Mode 2 accepts any "3, 16"; mode 1 only when neither number was written as plain digits;
    // mode 0 never. A pair turned down here goes on to look_ahead, which meets the second number
    // and gives nothing.
    if (comma_at(atoms_, n) && mode_ != 0 && number_at(atoms_, n + 1) && many &&
        !starts_numbered_book(atoms_, n + 1) &&
        (mode_ == 2 || (!chapter_atom.digits && !atoms_[n + 1].digits))) {
      const auto verse = in_range(atoms_[n + 1].value, 1);
      if (!verse) return std::nullopt;
      found_.low = true;
      return verse_read(*verse, n + 2, false);
    }
    if (!many) return one_chapter_verse(c, n);
    return look_ahead(n);
  }

  // A one-chapter book: the number was the verse.
  std::optional<Locator> one_chapter_verse(std::uint32_t number, std::size_t at) {
    const auto verse = in_range(number, 1);
    if (!verse) return std::nullopt;
    found_.chapter = 1;
    found_.verse = *verse;
    return after_verse(at);
  }

  // Decides whether a chapter stands alone by checking up to four atoms without consuming them. A
  // book name ends the search and keeps the chapter; a number or verse mark before one makes the
  // reading unclear and refuses it. The book test comes first because "1 samuel" itself starts
  // with a number.
  std::optional<Locator> look_ahead(std::size_t n) {
    const Index& books = index();
    for (std::size_t k = n; k < n + 4 && k < atoms_.size(); ++k) {
      const Atom& atom = atoms_[k];
      if (starts_numbered_book(atoms_, k) || (atom.is_word() && books.unnumbered_aliases.contains(atom.text)))
        return chapter_tail(n);
      if (atom.is_number() || atom.kind == Kind::colon || is_word(atoms_, k) || atom.is_word("colon"))
        return std::nullopt;
    }
    return chapter_tail(n);
  }

  // A verse was read, outright or through a verse word, colon or joiner (`marked`).
  std::optional<Locator> verse_read(std::uint32_t verse, std::size_t at, bool marked) {
    found_.verse = static_cast<std::uint16_t>(verse);
    found_.explicit_verse = true;
    marked_ = marked;
    return after_verse(at);
  }

  // After a range joiner, a number followed by a colon is the end chapter: "3:16 to 4:2" stores 4
  // and 2. Otherwise it is a verse of the same chapter: "3:16 to 18" stores 3 and 18.
  std::optional<Locator> after_verse(std::size_t r) {
    if (is_range(atoms_, r)) {
      std::size_t p = r + 1;
      if (is_word(atoms_, p)) ++p;
      if (!number_at(atoms_, p) || atoms_[p].value > largest) return std::nullopt;
      const std::uint32_t end = atoms_[p].value;
      if (is_colon(atoms_, p + 1)) {
        if (!number_at(atoms_, p + 2)) return std::nullopt;
        const auto verse = in_range(atoms_[p + 2].value, 1);
        if (!verse) return std::nullopt;
        found_.range_first = static_cast<std::uint16_t>(end);
        found_.range_verse = *verse;
        r = p + 3;
      } else {
        if (end == 0) return std::nullopt;
        found_.range_first = found_.chapter;
        found_.range_verse = static_cast<std::uint16_t>(end);
        r = p + 1;
      }
      found_.explicit_verse = true;
    }
    return verse_tail(r);
  }

  // Refuses a verse that seems to run on into a list, such as "16 and 18" or "16, 18", instead of
  // reporting only its first part. The atom looked at is not consumed.
  std::optional<Locator> verse_tail(std::size_t t) {
    if (verse_mark(atoms_, t)) {
      if (number_at(atoms_, t + 1)) return std::nullopt;
    } else if (word_at(atoms_, t, "and")) {
      if (!starts_numbered_book(atoms_, t + 1) && (is_word(atoms_, t + 1) || number_at(atoms_, t + 1)))
        return std::nullopt;
    } else if (number_at(atoms_, t)) {
      // A bare number is refused only after a marked verse: "3 verse 16 17" gives nothing, while
      // "3 16 17" gives 3:16 and ends before the 17.
      if (marked_ && !starts_numbered_book(atoms_, t)) return std::nullopt;
    } else if (comma_at(atoms_, t) && number_at(atoms_, t + 1)) {
      return std::nullopt;
    }
    found_.end = t;
    return bounded();
  }

  std::optional<Locator> chapter_tail(std::size_t t) {
    if (comma_at(atoms_, t) && number_at(atoms_, t + 1)) return std::nullopt;
    found_.end = t;
    return bounded();
  }

  // The last check on a successful path. Both ends must exist in this book and these counts, and a
  // range may not run backwards: 3:18 to 16 is refused, 3:16 to 16 is allowed.
  std::optional<Locator> bounded() const {
    const Locator& found = found_;
    if (found.chapter < 1 || found.chapter > chapters_) return std::nullopt;
    const auto count = counts_.verse_count(book_, found.chapter);
    if (!count) return std::nullopt;
    if (found.verse && *found.verse > *count) return std::nullopt;
    if (found.range_first) {
      const std::uint16_t last = *found.range_first;
      if (last < 1 || last > chapters_ || last < found.chapter) return std::nullopt;
      if (last == found.chapter && found.range_verse && found.verse && *found.range_verse < *found.verse)
        return std::nullopt;
      const auto end_count = counts_.verse_count(book_, last);
      if (!end_count) return std::nullopt;
      if (found.range_verse && *found.range_verse > *end_count) return std::nullopt;
    }
    return found;
  }

  std::span<const Atom> atoms_;
  const qlm_search::VerseCounts& counts_;
  std::uint16_t chapters_;
  std::uint8_t book_;
  int mode_;
  Locator found_;
  // Set by verse_read and consulted only in verse_tail.
  bool marked_ = false;
};

// The whole text must be digits that fit in 32 bits; empty, overflowing or partly numeric text
// gives nothing.
std::optional<std::uint32_t> read_digits(std::string_view digits) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<SpokenVerse> spoken_verse(std::span<const Atom> atoms, std::size_t at) {
  const auto word_digit = [&](std::size_t k) {
    return number_at(atoms, k) && !atoms[k].digits && atoms[k].value >= 1 && atoms[k].value <= 9;
  };
  // Only digits said as words are joined: "one six" is 16, but a written "1 6" gives 1. In "three
  // one john" the "one" belongs to the next book, so the verse is 3.
  if (word_digit(at) && word_digit(at + 1) && !starts_numbered_book(atoms, at + 1))
    return SpokenVerse{static_cast<std::uint16_t>(atoms[at].value * 10 + atoms[at + 1].value), at + 2};
  if (number_at(atoms, at)) {
    if (const auto value = in_range(atoms[at].value, 1)) return SpokenVerse{*value, at + 1};
  }
  return std::nullopt;
}

std::optional<Locator> locator(std::span<const Atom> atoms, const qlm_search::VerseCounts& counts,
                               std::size_t start, std::uint16_t chapters, std::uint8_t book,
                               std::optional<ChapterVerse> preset, int mode) {
  return Grammar(atoms, counts, chapters, book, mode).read(start, preset);
}

std::optional<RefCandidate> candidate(std::string_view translation, const qlm_search::books::Book& book,
                                      const Locator& found, std::uint8_t score) {
  const std::uint16_t c = found.chapter;
  std::string text = fmt::format("{} {}", book.name, c);
  if (found.verse) {
    const std::uint16_t v = *found.verse;
    // A range inside one chapter also has range_first set, equal to the chapter, so the inequality
    // is what separates "3:16-4:2" from "3:16-18".
    if (found.range_first && found.range_verse && *found.range_first != c)
      text += fmt::format(":{}-{}:{}", v, *found.range_first, *found.range_verse);
    else if (found.range_verse)
      text += fmt::format(":{}-{}", v, *found.range_verse);
    else if (found.range_first)
      text += fmt::format(":{}-{}", v, *found.range_first);
    else
      text += fmt::format(":{}", v);
  } else if (found.range_first) {
    text += fmt::format("-{}", *found.range_first);
  }

  const auto parsed = qlm_search::parse_reference(text, translation);
  if (!parsed || parsed->empty()) return std::nullopt;
  // The parser can return several references; a single one from another book discards the
  // candidate.
  for (const auto& reference : *parsed) {
    if (reference.book != book.number) return std::nullopt;
  }
  return RefCandidate{.text = std::move(text),
                      .verse = found.verse,
                      .ranged = found.range_first && *found.range_first != c,
                      .range_first = found.range_first.value_or(0),
                      .range_verse = found.range_verse,
                      .chapter = c,
                      .book = book.number,
                      .score = score};
}

std::optional<LocatorReading> read_locator(std::span<const Atom> atoms, const qlm_search::VerseCounts& counts,
                                           const qlm_search::books::Book& book, std::size_t start,
                                           NameMatch match) {
  const bool exact = match.kind == MatchKind::exact;
  const int mode = exact && match.cued ? 2 : exact ? 1 : 0;

  // Handles a chapter and verse run together, such as "John 316". The number must exceed the
  // book's chapters, so "Psalm 119" is left as a chapter.
  if (match.cued && match.kind != MatchKind::fuzzy && book.chapters > 1 && !is_colon(atoms, start + 1) &&
      number_at(atoms, start) && atoms[start].digits &&
      (atoms[start].digits->size() == 2 || atoms[start].digits->size() == 3) &&
      atoms[start].value > book.chapters) {
    const std::string& digits = *atoms[start].digits;
    std::vector<ChapterVerse> splits;
    // Tries each cut of the digits. For John, with 21 chapters, 316 gives 3:16, while 31:6 is
    // dropped because there is no chapter 31. A number such as 111 can keep both 1:11 and 11:1
    // where the book has them.
    for (std::size_t k = 1; k < digits.size(); ++k) {
      const std::string_view head(digits.data(), k);
      const std::string_view tail(digits.data() + k, digits.size() - k);
      if (tail.front() == '0') continue;
      const auto chapter = read_digits(head);
      const auto verse = read_digits(tail);
      if (!chapter || !verse || *chapter < 1 || *chapter > largest || *verse < 1 || *verse > largest)
        continue;
      if (*chapter > book.chapters) continue;
      const auto count = counts.verse_count(book.number, static_cast<std::uint16_t>(*chapter));
      if (!count || *verse > *count) continue;
      splits.emplace_back(static_cast<std::uint16_t>(*chapter), static_cast<std::uint16_t>(*verse));
    }
    // With no split left, the plain reading below refuses the number too, because it is above the
    // last chapter.
    if (!splits.empty()) {
      LocatorReading reading{.low_confidence = true};
      std::optional<std::size_t> end;
      // Each split goes through the full grammar, so "316 to 18" becomes 3:16-18. The reading
      // carries one end, so a split that stops at a different atom from the first successful one
      // is dropped.
      for (const auto& split : splits) {
        const auto found = locator(atoms, counts, start, book.chapters, book.number, split, mode);
        if (!found) continue;
        if (!end) end = found->end;
        if (found->end != *end) continue;
        if (auto made = candidate(counts.translation, book, *found, 50))
          reading.candidates.push_back(std::move(*made));
      }
      if (!end || reading.candidates.empty()) return std::nullopt;
      reading.end = *end;
      return reading;
    }
  }

  const auto found = locator(atoms, counts, start, book.chapters, book.number, std::nullopt, mode);
  if (!found) return std::nullopt;
  // A short alias or fuzzy name is weak evidence, so a chapter alone is not enough; a stated verse
  // is required.
  if (!exact && !found->explicit_verse) return std::nullopt;
  // Low is tested first, so a comma pair scores 50 even when the name was fuzzy or the chapter was
  // a guess.
  const std::uint8_t score = found->low                                                             ? 50
                             : (match.i_john || match.kind == MatchKind::fuzzy || found->uncertain) ? 80
                                                                                                    : 100;
  auto made = candidate(counts.translation, book, *found, score);
  if (!made) return std::nullopt;
  return LocatorReading{.candidates = {std::move(*made)}, .low_confidence = found->low, .end = found->end};
}

}  // namespace qlm_listen::reference

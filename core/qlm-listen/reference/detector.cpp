/*
 * Decides which scripture references heard in transcript text are worth suggesting, and remembers
 * enough between calls to read incomplete ones. Finished segments and growing partials enter by
 * separate methods, but both first drop expired cool-down entries and then send scanned references
 * through process, so a reference suggested early from a partial is not suggested again by its
 * segment. A segment with numbers but no book is read against the last spoken passage or the one
 * taken live. A segment that gives neither number nor reference may leave a book name waiting for
 * the next segment.
 */
#include "core/qlm-listen/reference/detector.h"

#include <algorithm>
#include <array>
#include <random>

#include "core/qlm-base/text/text.h"
#include "core/qlm-base/text/utf8.h"
#include "core/qlm-search/reference/books.h"

namespace qlm_listen::reference {
namespace {

// A partial ending in one of these may still be growing into a reference.
constexpr std::array<std::string_view, 17> hold_words = {
    "a",    "o",     "v",     "oh",     "vs",      "to",      "and",     "chap",    "thru",
    "till", "verse", "until", "verses", "hundred", "chapter", "through", "chapters"};

// Book names that are also everyday words or first names. pending_in marks them uncued when no cue
// stands before them, and observe then joins them only to a segment opening with "chapter", not to
// one opening with a bare number.
constexpr std::array<std::string_view, 13> ambiguous_names = {
    "job",  "act",  "mar",    "joe",     "rev",        "acts",       "mark",
    "john", "ruth", "judges", "numbers", "revelation", "revelations"};

// What may follow a "chapter" that gave no follow-up, and is passed over with it.
constexpr std::array<std::string_view, 8> chapter_phrase_words = {"to",    "thru",  "till",   "verse",
                                                                  "colon", "until", "verses", "through"};

template <std::size_t N>
bool among(const std::array<std::string_view, N>& words, std::string_view word) {
  return std::ranges::find(words, word) != words.end();
}

// A time later than now gives age 0. Plain unsigned subtraction would wrap to a huge age and
// expire the entry at once.
std::uint64_t age(std::uint64_t now, std::uint64_t then) { return now > then ? now - then : 0; }

bool has_number(std::span<const Atom> atoms) {
  return std::ranges::any_of(atoms, [](const Atom& atom) { return atom.is_number(); });
}

// Books are numbered from 1 while the canon is indexed from 0; 0 and anything above 66 give null.
const qlm_search::books::Book* canonical_book(std::uint8_t book) {
  return book >= 1 && book <= 66 ? &qlm_search::books::canon()[book - 1] : nullptr;
}

// Offsets that are reversed, past the end or inside a multi-byte character give an empty string
// instead of broken text.
std::string slice(std::string_view text, std::size_t from, std::size_t to) {
  if (from > to || to > text.size() || !qlm_base::is_character_boundary(text, from) ||
      !qlm_base::is_character_boundary(text, to))
    return {};
  return std::string(text.substr(from, to - from));
}

// The last word of a partial, as the hold rule reads it: letters and digits only, lowercased.
std::string check_form(std::string_view word) {
  // "Chapter," becomes "chapter", and a word made only of punctuation becomes empty.
  std::string kept;
  for (const qlm_base::CodePoint c : qlm_base::CodePoints(word)) {
    if (qlm_base::is_alphanumeric(c.value)) kept.append(word.substr(c.offset, c.size));
  }
  return qlm_base::to_lower(kept);
}

}  // namespace

// The seed stays the same for the life of the table, so equal texts keep the same hash, while the
// bucket order differs from one detector to the next.
std::size_t ReferenceDetector::SeededHash::operator()(const std::string& text) const {
  return std::hash<std::string>{}(text) ^ (seed + 0x9e3779b97f4a7c15ULL);
}

ReferenceDetector::ReferenceDetector(qlm_search::VerseCounts counts)
    : counts_(std::move(counts)), recent_(8, SeededHash{std::random_device{}()}) {}

// Only the counts change; the cool-down entries, the pending book and the remembered passages
// carry over.
void ReferenceDetector::set_counts(qlm_search::VerseCounts counts) { counts_ = std::move(counts); }

// The text of the first candidate is the cool-down key. try_emplace keeps the old time when the
// key is present, so repeats do not prolong the wait: heard at 0 s, 20 s and 31 s, the reference
// is admitted at 0 s and again at 31 s. This relies on purge having run with the same now.
bool ReferenceDetector::admit(const std::vector<RefCandidate>& candidates, std::uint64_t now) {
  if (candidates.empty()) return false;
  return recent_.try_emplace(candidates.front().text, now).second;
}

void ReferenceDetector::purge(std::uint64_t now) {
  std::erase_if(recent_, [now](const auto& entry) { return age(now, entry.second) >= cool_down_ns; });
}

// Records what was heard before asking admit, so a repeat that is held back by the cool-down still
// renews the context for follow-ups. Low-confidence detections can be suggested but never become
// that context.
std::optional<Detected> ReferenceDetector::process(Detected detection, std::uint64_t now) {
  if (detection.candidates.empty()) return std::nullopt;
  const RefCandidate& first = detection.candidates.front();
  // Hearing another reference ends the chance to narrow the earlier chapter. The same text again
  // keeps it, with its first time.
  if (chapter_only_ && chapter_only_->text != first.text) chapter_only_.reset();
  if (!detection.low_confidence)
    last_spoken_ = Spoken{.at = now, .chapter = first.chapter, .book = first.book};
  if (!admit(detection.candidates, now)) return std::nullopt;
  if (first.is_chapter_only() && !detection.low_confidence)
    chapter_only_ = ChapterOnly{.text = first.text, .at = now, .chapter = first.chapter, .book = first.book};
  return detection;
}

// Tries the readings in order: references complete in this segment, then a join with the book left
// by the previous one, then follow-ups. Follow-ups are returned directly because they do their own
// admission.
std::vector<Detected> ReferenceDetector::observe(std::string_view text, std::uint64_t now) {
  purge(now);
  const Atoms atoms = compile_numbers(tokenize(text));
  Scan found = scan(text, atoms, counts_);
  // Taken out at once, so a book name waits for exactly one segment, even if that one is empty or
  // gives nothing.
  const std::optional<PendingBook> pending = std::exchange(pending_book_, std::nullopt);

  // After "John", both "3 16" and "chapter 3" are joined. After an uncued "Mark", only the
  // "chapter" form is.
  if (found.detections.empty() && pending && !atoms.empty() &&
      (atoms.front().is_word("chapter") || (atoms.front().is_number() && !pending->uncued))) {
    if (auto joined_up = joined(text, *pending)) found.detections.push_back(std::move(*joined_up));
  }

  std::vector<Detected> out;
  if (!has_number(atoms)) {
    if (found.detections.empty()) {
      pending_book_ = pending_in(atoms);
      return out;
    }
  } else if (found.detections.empty() && !found.book_named) {
    return follow_ups(text, atoms, now);
  }
  for (auto& detection : found.detections) {
    if (auto kept = process(std::move(detection), now)) out.push_back(std::move(*kept));
  }
  return out;
}

// Puts the book's name in front of the new segment and scans the result, so "chapter 3" after
// "John" is read as "John chapter 3". Only the first detection is used, and only if all its
// candidates are in the pending book.
std::optional<Detected> ReferenceDetector::joined(std::string_view text, const PendingBook& pending) const {
  const auto* book = canonical_book(pending.book);
  if (!book) return std::nullopt;
  const std::string prefix = std::string(book->name) + " ";
  const std::string combined = prefix + std::string(text);
  const Atoms combined_atoms = compile_numbers(tokenize(combined));
  Scan found = scan(combined, combined_atoms, counts_);
  if (found.detections.empty()) return std::nullopt;
  Detected first = std::move(found.detections.front());
  if (!std::ranges::all_of(first.candidates, [&](const RefCandidate& c) { return c.book == pending.book; }))
    return std::nullopt;
  // A detection that does not begin with the added name was made further on in the segment and is
  // not a join. The name is then cut off again, so heard holds only words of this segment.
  if (!first.heard.starts_with(prefix)) return std::nullopt;
  first.heard.erase(0, prefix.size());
  return first;
}

std::optional<ReferenceDetector::PendingBook> ReferenceDetector::pending_in(
    std::span<const Atom> atoms) const {
  const Index& books = index();
  std::optional<PendingBook> pending;
  for (std::size_t at = 0; at < atoms.size(); ++at) {
    std::optional<std::uint8_t> prefix;
    // An ordinal word, or a number from 1 to 3, directly before a word gives the digit put in
    // front of the alias: "second" and "kings" are looked up as "2kings".
    if (at + 1 < atoms.size() && atoms[at + 1].is_word()) {
      if (atoms[at].is_word())
        prefix = ordinal_word(atoms[at].text);
      else if (atoms[at].is_number() && atoms[at].value >= 1 && atoms[at].value <= 3)
        prefix = static_cast<std::uint8_t>(atoms[at].value);
    }
    const std::size_t s = prefix ? at + 1 : at;
    const std::string digits = prefix ? std::string(1, static_cast<char>('0' + *prefix)) : std::string();
    // The longest name is tried first, three atoms before two before one, so a long name is not
    // cut short by an alias that matches its first word.
    for (std::size_t k = 3; k >= 1; --k) {
      const std::string name = squash(atoms, s, k);
      if (name.empty()) continue;
      const auto hit = books.aliases.find(digits + name);
      if (hit == books.aliases.end()) continue;
      // The digit is not counted in this length. A shorter name that hits still ends the search
      // from this position but leaves pending as it was.
      if (name.size() >= 3) {
        pending =
            PendingBook{.uncued = among(ambiguous_names, name) && !cue_before(atoms, s), .book = hit->second};
      }
      break;
    }
  }
  return pending;
}

// Reads "verse" and "chapter" phrases against the current passage in two passes: the first
// collects all candidates with the passage fixed, the second applies the cool-down and the
// narrowing.
std::vector<Detected> ReferenceDetector::follow_ups(std::string_view text, std::span<const Atom> atoms,
                                                    std::uint64_t now) {
  std::optional<Passage> current;
  // A reference spoken less than 600 s ago comes before the passage taken live, which has no time
  // limit. took_live clears the spoken one, so the newer of the two is in force.
  if (last_spoken_ && age(now, last_spoken_->at) < follow_up_context_ns)
    current = Passage{.chapter = last_spoken_->chapter, .book = last_spoken_->book};
  else if (taken_live_)
    current = taken_live_;
  if (!current) return {};
  const auto* book = canonical_book(current->book);
  if (!book) return {};

  std::vector<Detected> heard;
  std::size_t j = 0;
  while (j < atoms.size()) {
    std::size_t key = j;
    // For "and verse five" the reading starts at "verse", while j stays on "and" so that the heard
    // text includes it.
    if (atoms[j].is_word("and") && j + 1 < atoms.size() &&
        (atoms[j + 1].is_word("verse") || atoms[j + 1].is_word("verses")))
      key = j + 1;
    const Atom& word = atoms[key];
    const bool verse_key = word.is_word("verse") || word.is_word("verses");
    const bool chapter_key = word.is_word("chapter");
    if (verse_key) {
      Atoms copy(atoms.begin(), atoms.end());
      // locator expects a chapter before the verse word, so the current one is inserted: in John
      // 3, "verse nineteen" is read as 3, verse, 19. The inserted atom has no width, so the text
      // offsets of the others still hold.
      copy.insert(
          copy.begin() + static_cast<std::ptrdiff_t>(key),
          Atom{.kind = Kind::number, .value = current->chapter, .start = word.start, .end = word.start});
      const auto found = locator(copy, counts_, key, book->chapters, book->number, std::nullopt, 0);
      std::size_t next = j + 1;
      if (found && found->verse) {
        // Past the inserted atom, the copy's indices are one ahead of the segment's.
        const std::size_t end = found->end - 1;
        if (auto made = candidate(counts_.translation, *book, *found, follow_up_score)) {
          heard.push_back(Detected{.candidates = {std::move(*made)},
                                   .heard = slice(text, atoms[j].start, atoms[end - 1].end),
                                   .follow_up = true});
        }
        // next is at least j + 1, so the loop moves on even when nothing was read.
        next = std::max(next, end);
      }
      j = next;
      continue;
    }
    if (chapter_key) {
      std::optional<Locator> found;
      if (key + 1 < atoms.size() && atoms[key + 1].is_number())
        found = locator(atoms, counts_, key, book->chapters, book->number, std::nullopt, 0);
      // A chapter without a verse gives no follow-up. Nothing was inserted here, so found->end
      // indexes the segment's own atoms.
      if (found && found->verse) {
        if (auto made = candidate(counts_.translation, *book, *found, follow_up_score)) {
          heard.push_back(Detected{.candidates = {std::move(*made)},
                                   .heard = slice(text, atoms[j].start, atoms[found->end - 1].end),
                                   .follow_up = true});
        }
        j = std::max(j + 1, found->end);
        continue;
      }
      // Passes over the rest of the phrase. Otherwise the "verse 5" of a chapter phrase that gave
      // nothing would be read against the current chapter, which the speaker did not mean.
      std::size_t p = key + 1;
      while (p < atoms.size() &&
             (atoms[p].is_number() || atoms[p].kind == Kind::dash || atoms[p].kind == Kind::colon ||
              (atoms[p].is_word() && among(chapter_phrase_words, atoms[p].text))))
        ++p;
      j = p;
      continue;
    }
    ++j;
  }

  std::vector<Detected> out;
  for (auto& detection : heard) {
    if (!admit(detection.candidates, now)) continue;
    const RefCandidate& first = detection.candidates.front();
    // "John 3" followed by "verse 16" within 15 s marks the second suggestion as narrowing the
    // first. The remembered chapter is then cleared, so only the first admitted follow-up can
    // narrow it; one held back by the cool-down leaves it in place.
    if (chapter_only_ && chapter_only_->book == first.book && chapter_only_->chapter == first.chapter &&
        age(now, chapter_only_->at) < narrowing_window_ns)
      detection.narrows_text = chapter_only_->text;
    chapter_only_.reset();
    out.push_back(std::move(detection));
  }
  return out;
}

// Treats the last word as possibly unfinished and suggests only references found both with and
// without it. The pending book is neither used nor changed here.
std::vector<Detected> ReferenceDetector::observe_partial(std::string_view text, std::uint64_t now) {
  const std::string_view trimmed = qlm_base::trim_end(text);
  // The last run of white space, and the word after it.
  std::size_t last_word = std::string_view::npos;
  std::size_t space_start = 0;
  // Walks back by whole characters. For "John 3  and" last_word becomes 8, where "and" begins, and
  // space_start 6, where the two spaces begin.
  for (std::size_t at = trimmed.size(); at > 0;) {
    const qlm_base::CodePoint c = qlm_base::code_point_before(trimmed, at);
    if (qlm_base::is_whitespace(c.value)) {
      last_word = at;
      std::size_t back = c.offset;
      while (back > 0) {
        const qlm_base::CodePoint before = qlm_base::code_point_before(trimmed, back);
        if (!qlm_base::is_whitespace(before.value)) break;
        back = before.offset;
      }
      space_start = back;
      break;
    }
    at = c.offset;
  }
  if (trimmed.empty() || last_word == std::string_view::npos) return {};

  const std::string check = check_form(trimmed.substr(last_word));
  // Digits, number words, ordinals and the hold words may all carry a reference further, as in
  // "John 3 verse", so nothing is suggested until another word follows.
  if (check.empty() || std::ranges::any_of(check, [](char c) { return c >= '0' && c <= '9'; }) ||
      small_word(check) || ordinal_word(check) || among(hold_words, check))
    return {};

  purge(now);
  const std::vector<Detected> earlier = detect(trimmed.substr(0, space_start), counts_);
  const Atoms atoms = compile_numbers(tokenize(trimmed));
  ScanResult current = scan_to(trimmed, atoms, counts_);

  std::vector<Detected> out;
  for (auto& [detection, end] : current.detections) {
    const std::string& text_now = detection.candidates.front().text;
    // The reference must already read the same without the last word. One that the last word has
    // just created or changed waits for the next partial.
    if (!std::ranges::any_of(
            earlier, [&](const Detected& before) { return before.candidates.front().text == text_now; }))
      continue;
    // A bare chapter may still get its verse, so more speech must follow it. With end at 2 and
    // nothing to skip, at least 6 atoms are needed; with three commas or "please" skipped, stop is
    // 5 and 7 are needed.
    if (detection.candidates.front().is_chapter_only()) {
      std::size_t stop = end;
      while (stop < atoms.size() && (atoms[stop].kind == Kind::comma || atoms[stop].is_word("please")))
        ++stop;
      if (atoms.size() < std::max(stop + 2, end + 4)) continue;
    }
    if (auto kept = process(std::move(detection), now)) out.push_back(std::move(*kept));
  }
  return out;
}

// An unknown book or a chapter outside it is ignored and leaves the state alone. Otherwise the
// spoken context is dropped, so follow-ups turn to the live passage at once, and no earlier
// chapter suggestion can be narrowed by them.
void ReferenceDetector::took_live(std::uint8_t book, std::uint16_t chapter) {
  const auto* row = canonical_book(book);
  if (!row || chapter < 1 || chapter > row->chapters) return;
  taken_live_ = Passage{.chapter = chapter, .book = book};
  last_spoken_.reset();
  chapter_only_.reset();
}

}  // namespace qlm_listen::reference

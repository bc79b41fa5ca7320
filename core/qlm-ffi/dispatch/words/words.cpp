/*
 * Resolves a playlist item or a document to its slides through a view of the library, picks a
 * slide by index, and returns its text with a title. Scripture passes one more gate: its verses
 * are counted and the translation's terms are asked whether that many may be released. If not, the
 * words are emptied and the title stays. The lookups run inside a wrapper that turns a standard
 * exception into no answer. A view keeps the index locked while it lives, so the live playlist is
 * read before one is made.
 */
#include "core/qlm-ffi/dispatch/words/words.h"

#include <exception>
#include <variant>

#include "core/qlm-base/saturating.h"
#include "core/qlm-ffi/dispatch/live/scripture_terms.h"
#include "core/qlm-ffi/dispatch/live/services.h"
#include "core/qlm-ffi/dispatch/resolver.h"
#include "core/qlm-search/bible/bible.h"

namespace qlm_ffi {
namespace {

using qlm_domain::ResolvedItem;
using qlm_domain::ResolvedSlide;

// Runs a lookup that may fail in any way, as nothing.
template <class Lookup>
auto or_nothing(Lookup lookup) -> decltype(lookup()) {
  // The lookup has to return an optional, since a failure is answered with nullopt.
  try {
    return lookup();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

template <class Slides>
const ResolvedSlide* slide_at(const Slides& slides, std::uint64_t index) {
  // The index is compared at its full width before it is narrowed, so a huge one gives null
  // instead of wrapping round to a real slide. The pointer is good only while the slides live.
  return index < slides.size() ? &slides[std::size_t(index)] : nullptr;
}

bool releases_text(LiveDispatcher& core, std::string_view translation, const std::string& text) {
  // Counts the verses marked in this text, not those of the whole reference: four verses cut two
  // to a slide are asked about as two each time.
  return releases(*core.bibles(), translation, marked_verses(text));
}

// The translation whose terms a slide of the item answers to; none for words that are anyone's.
std::optional<std::string> translation_of(const ResolvedItem& item, const qlm_store::Resolver& resolver,
                                          bool& readable) {
  if (const auto* scripture = std::get_if<qlm_domain::ScriptureItem>(&item.source.kind))
    return scripture->reference.translation;
  if (const auto* passage = std::get_if<qlm_domain::PassageItem>(&item.source.kind)) {
    try {
      return resolver.library_passage(passage->passage)->translation;
    } catch (const std::exception&) {
      // Answering none here would pass the text on as free of terms. The flag makes the caller
      // withhold it instead.
      readable = false;
      return std::string();
    }
  }
  return std::nullopt;
}

qlm_domain::PlaylistId live_playlist(LiveDispatcher& core) { return core.live().playlists.copy().service; }

std::string document_title(const qlm_store::Resolver& resolver, const qlm_store::DerivedDeck& deck,
                           std::uint64_t id, qlm_store::DocKind kind) {
  // Songs and shows carry a title in their own document; for other kinds the deck's attribute is
  // used, or an empty title.
  if (kind == qlm_store::DocKind::Song) return resolver.song(qlm_domain::SongId{id})->title;
  if (kind == qlm_store::DocKind::Show) return resolver.show(qlm_domain::ShowId{id})->title;
  const auto title = deck.attributes.find("title");
  return title != deck.attributes.end() ? title->second : std::string();
}

}  // namespace

std::optional<OnAirWords> on_air_words(LiveDispatcher& core, qlm_domain::PlaylistId playlist,
                                       std::uint64_t item, std::uint64_t slide) {
  if (playlist.value == 0) return std::nullopt;
  return or_nothing([&]() -> std::optional<OnAirWords> {
    std::optional<std::string> translation;
    bool readable = true;
    OnAirWords answer;
    {
      // The index stays locked while the slide is resolved, chosen and checked. The answer holds
      // its own strings, so it outlives the view.
      const LibraryView view(core);
      // The unsaved copy of an open playlist, else the stored one.
      const auto resolved = view.resolver.resolve_loaded(*view.resolver.playlist(playlist));
      const ResolvedItem* found = item < resolved.items.size() ? &resolved.items[std::size_t(item)] : nullptr;
      const ResolvedSlide* shown = found ? slide_at(found->slides, slide) : nullptr;
      // Covers both an item and a slide out of range, since a missing item leaves the slide null
      // too.
      if (!shown) return std::nullopt;
      translation = translation_of(*found, view.resolver, readable);
      // Filled by position: title, label, words, count. A count too large for 32 bits stops at the
      // largest value instead of wrapping.
      answer = {found->title, shown->label ? shown->label->text : std::string(), shown->text,
                qlm_base::saturating_cast<std::uint32_t>(resolved.items.size())};
      // A slide is quoted only as far as the verses it carries are released.
      if (!readable || (translation && !releases_text(core, *translation, answer.words)))
        answer.words.clear();
    }
    return answer;
  });
}

std::optional<TitledWords> song_words(LiveDispatcher& core, qlm_domain::SongId song, std::uint64_t slide) {
  if (song.value == 0) return std::nullopt;
  return or_nothing([&]() -> std::optional<TitledWords> {
    // Read before the view exists, so that the index is not locked during this lookup.
    const qlm_domain::PlaylistId live = live_playlist(core);
    const LibraryView view(core);
    const qlm_store::ThemedItem item = view.resolver.resolve_song_item(song, live);
    const ResolvedSlide* shown = slide_at(item.item.slides, slide);
    // A slide past the end empties the words but keeps the title, so an answer does not prove that
    // the slide exists.
    return TitledWords{item.item.title, shown ? shown->text : std::string()};
  });
}

std::optional<TitledWords> passage_words(LiveDispatcher& core, const qlm_domain::ScriptureRef& reference) {
  return or_nothing([&]() -> std::optional<TitledWords> {
    // The shelf is held from the read to the check of the terms, so both see the same Bibles.
    const auto shelf = core.bibles();
    const qlm_domain::Passage passage = shelf->get_passage(reference);
    TitledWords answer{reference.format_with(passage.book_name), {}};
    // Here the whole passage is released or withheld: with a limit of three, a passage of four
    // verses gives its title and no words.
    if (!releases(*shelf, reference.translation,
                  qlm_base::saturating_cast<std::uint32_t>(passage.verses.size())))
      return answer;
    for (const qlm_domain::Verse& verse : passage.verses) {
      const auto first = verse.text.find_first_not_of(" \t\r\n");
      // A verse of nothing but white space is skipped before the separator is added, so it leaves
      // no double space.
      if (first == std::string::npos) continue;
      const auto last = verse.text.find_last_not_of(" \t\r\n");
      // The space goes in front of a verse once there are words before it, so " V1\n" and "V2"
      // join as "V1 V2".
      if (!answer.words.empty()) answer.words += ' ';
      answer.words += verse.text.substr(first, last - first + 1);
    }
    return answer;
  });
}

std::optional<TitledWords> walked_words(LiveDispatcher& core, const qlm_domain::ScriptureRef& reference,
                                        std::uint64_t slide) {
  return or_nothing([&]() -> std::optional<TitledWords> {
    const qlm_domain::PlaylistId live = live_playlist(core);
    const LibraryView view(core);
    const qlm_store::PassageWalk walk = view.resolver.passage_walk(reference, live);
    // A single verse walks its chapter from that verse on.
    const std::uint64_t index = reference.from_verse == reference.to_verse ? walk.start : slide;
    // Points into the walk, which must live until the text has been copied into the answer.
    const ResolvedSlide* shown = slide_at(walk.slides, index);
    if (!shown) return std::nullopt;
    const auto shelf = core.bibles();
    const auto* bible = shelf->get(reference.translation);
    // With the translation not on the shelf, the title is formatted with an empty book name.
    const std::string title = reference.format_with(bible ? bible->book_name(reference.book) : std::string());
    const bool released = releases(*shelf, reference.translation, marked_verses(shown->text));
    return TitledWords{title, released ? shown->text : std::string()};
  });
}

std::optional<TitledWords> document_words(LiveDispatcher& core, std::uint64_t id, qlm_store::DocKind kind,
                                          std::uint64_t slide) {
  return or_nothing([&]() -> std::optional<TitledWords> {
    const LibraryView view(core);
    const qlm_store::DerivedDeck deck = view.resolver.deck({kind, id});
    const ResolvedSlide* shown = slide_at(deck.slides, slide);
    if (!shown) return std::nullopt;
    TitledWords answer{document_title(view.resolver, deck, id, kind), shown->text};
    if (kind == qlm_store::DocKind::Passage) {
      std::optional<std::string> translation;
      // A failed read leaves the translation unset, and the test below then withholds the words.
      // Without this catch the outer wrapper would drop the title as well.
      try {
        translation = view.resolver.library_passage(qlm_domain::PassageId{id})->translation;
      } catch (const std::exception&) {
      }
      if (!translation || !releases_text(core, *translation, answer.words)) answer.words.clear();
    }
    return answer;
  });
}

}  // namespace qlm_ffi

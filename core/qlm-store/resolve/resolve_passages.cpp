// The resolver's scripture: library passages, and references taken live.
#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "core/qlm-base/format.h"
#include "core/qlm-store/resolve/resolver.h"

namespace qlm_store {

using namespace qlm_domain;

namespace {

// Returns the error rather than throwing it, so that the throw stands at each caller. The message
// spells out every field of the reference.
StoreError no_such_passage(const ScriptureRef& reference) {
  return StoreError::not_found(fmt::format(
      "passage ScriptureRef {{ translation: {}, book: {}, chapter: {}, from_verse: {}, to_verse: {} }}",
      qlm_base::quote(reference.translation), reference.book, reference.chapter, reference.from_verse,
      reference.to_verse));
}

// Works on its own copy, so the caller's reference keeps its verses.
ScriptureRef with_verses(ScriptureRef reference, std::uint16_t from, std::uint16_t to) {
  reference.from_verse = from;
  reference.to_verse = to;
  return reference;
}

}  // namespace

Passage Resolver::load_passage(const ScriptureRef& reference) const {
  auto passage = loader_(reference);
  if (!passage) throw no_such_passage(reference);
  return std::move(*passage);
}

// Fetches the verses, cuts them into slides by the theme and labels them. The title comes first,
// because both the reference line and the labels are made from it. The theme is moved into the
// deck at once and read from there afterwards.
PassageDeck Resolver::library_passage_slides(const LibraryPassage& passage, ResolvedTheme theme) const {
  const FetchedPassage fetched = fetch_passage(passage, loader_);
  PassageDeck result{.deck = {.theme = std::move(theme)}, .title = passage_title(passage, fetched)};
  DerivedDeck& deck = result.deck;

  std::vector<VerseSlide> slides;
  for (PassageSlide& cut :
       passage::derive_passage_slides(passage, passage::walk(passage, fetched.ranges),
                                      reference_line(result.title, passage.translation), deck.theme)) {
    slides.push_back({std::move(cut.slide), std::move(cut.verses_label)});
    // Pushed in step with the slide, and scripture_labels returns one slide for each it is given,
    // so verses[i] belongs to deck.slides[i].
    result.verses.push_back(std::move(cut.verses));
  }
  deck.slides = scripture_labels(slides, result.title, {.theme = deck.theme});
  deck.attributes = passage_attributes(result.title);
  return result;
}

PassageDeck Resolver::passage_deck(PassageId id, PlaylistId playlist) const {
  const auto passage = library_passage(id);
  PassageDeck result = library_passage_slides(*passage, passage_theme(playlist));
  // library_passage_slides leaves the origins empty. This gives every slide a default one, so the
  // two lists have equal length.
  result.deck.origins.resize(result.deck.slides.size());
  return result;
}

// The look holds only the theme: no deck style and no lookup of media sizes.
std::vector<ResolvedSlide> Resolver::passage_labelled(const Passage& passage,
                                                      const ResolvedTheme& theme) const {
  return scripture_labels(derive_slides_with_verses(passage, theme),
                          passage.reference.format_with(passage.book_name), {.theme = theme});
}

// A range is cut as the theme says, and each slide refers to the whole range. A single verse
// brings in its chapter, so that the operator can step to the verses around it.
PassageWalk Resolver::passage_walk(const ScriptureRef& reference, PlaylistId playlist) const {
  const ResolvedTheme theme = passage_theme(playlist);
  if (reference.from_verse != reference.to_verse) {
    PassageWalk walk{.slides = passage_labelled(load_passage(reference), theme)};
    walk.references.assign(walk.slides.size(), reference);
    return walk;
  }

  const auto chapter = loader_(with_verses(reference, 1, chapter_end));
  if (!chapter) throw no_such_passage(reference);
  // The chapter may load and still lack the verse that was asked for, which is reported just as a
  // failed load is.
  const auto asked = std::ranges::find(chapter->verses, reference.from_verse, &Verse::verse);
  if (asked == chapter->verses.end()) throw no_such_passage(reference);

  // A position in the list, not the verse number. If the chapter came back as verses 1, 2 and 4,
  // asking for verse 4 starts at 2.
  PassageWalk walk{.start = static_cast<std::size_t>(asked - chapter->verses.begin())};
  for (const Verse& verse : chapter->verses) {
    // A passage of one verse, so the label and the reference name that verse and not the chapter.
    const Passage alone{
        with_verses(chapter->reference, verse.verse, verse.verse), chapter->book_name, {verse}};
    // Exactly one slide is taken for each verse, which keeps slides, references and the start
    // position in step.
    walk.slides.push_back(std::move(passage_labelled(alone, theme).front()));
    walk.references.push_back(alone.reference);
  }
  return walk;
}

}  // namespace qlm_store

// ListDerivedSlides: a document's slides for a filmstrip, each with where it was cut from.
#include "core/qlm-ffi/dispatch/editing/routes.h"
#include "core/qlm-ffi/dispatch/editing/wire_enums.h"
#include "core/qlm-ffi/dispatch/resolver.h"
#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-ffi/dispatch/stored_documents.h"

namespace qlm_ffi {
namespace {

using namespace qlm_domain;
using qlm_store::DocumentKey;
using Answer = pb::ListDerivedSlidesResponse;

// Also builds the slides of a passage, whose overload adds its verses to this answer.
Answer slides_of(const qlm_store::DerivedDeck& deck) {
  Answer answer;
  answer.set_arrangement(deck.arrangement);
  for (std::size_t index = 0; index < deck.slides.size(); ++index) {
    // A deck may come with no origins at all, and then each slide gets the default one. If it has
    // some, there must be one for every slide, as they are read by the slide's index.
    const SlideOrigin origin = deck.origins.empty() ? SlideOrigin{} : deck.origins[index];
    pb::DerivedSlide& slide = *answer.add_slides();
    *slide.mutable_slide() = qlm_proto::to_wire(deck.slides[index]);
    slide.set_section_id(origin.section_id);
    slide.set_chunk(origin.chunk);
    slide.set_chunks(origin.chunks);
    slide.set_line_start(origin.line_start);
    slide.set_line_end(origin.line_end);
  }
  return answer;
}

// Relies on passage.verses having an entry for each slide of the deck, in the same order. A slide
// whose entry is empty just gets no verses.
Answer slides_of(const qlm_store::PassageDeck& passage) {
  Answer answer = slides_of(passage.deck);
  for (int index = 0; index < answer.slides_size(); ++index) {
    for (const WalkedVerse& walked : passage.verses[index]) {
      pb::PassageVerse& verse = *answer.mutable_slides(index)->add_verses();
      verse.set_chapter(walked.chapter);
      verse.set_verse(walked.verse);
      verse.set_text(walked.text);
      verse.set_starts_by(qlm_proto::to_wire(walked.start));
    }
  }
  return answer;
}

Answer derive(LiveDispatcher& core, DocumentKey key, const pb::ListDerivedSlidesRequest& request) {
  const LibraryView view(core);
  if (key.kind == qlm_store::DocKind::Passage) {
    // A passage has no arrangements, so naming one is refused and not ignored.
    if (request.has_arrangement()) throw no_arrangement_of(key, request.arrangement(), "ListDerivedSlides");
    return slides_of(view.resolver.passage_deck(named_id<PassageId>(key.id)));
  }
  // Left as it starts when the request names neither order. At most one of the two lines below
  // takes effect, because list_derived_slides has already refused a request with both.
  qlm_store::ArrangementChoice order;
  if (request.document_order()) order = qlm_store::DocumentOrder{};
  if (request.has_arrangement()) order = request.arrangement();
  try {
    return slides_of(view.resolver.deck(key, order));
  } catch (const qlm_store::StoreError&) {
    // Must end in a throw, since no answer is returned after it.
    rethrow_unreadable_show(core.library(), *view.db, key);
  }
}

Answer list_derived_slides(LiveDispatcher& core, const pb::ListDerivedSlidesRequest& request) {
  const DocumentKey key = document_key(request, "ListDerivedSlides");
  if (request.document_order() && request.has_arrangement()) {
    throw CommandError::invalid_arg(
        "ListDerivedSlides names an arrangement and document order; a deck is in one order");
  }
  // Read first, so that the slides are never older than the revision says.
  const std::uint64_t revision = core.open_docs()->read_revision(key);
  Answer answer = derive(core, key, request);
  // If the revision read was 7 and an edit made it 8 before the slides were derived, newer slides
  // go out marked 7, and a reader that compares revisions asks again. Read the other way round,
  // old slides could be marked 8 and be kept.
  answer.set_revision(revision);
  answer.set_document_order(request.document_order());
  return answer;
}

}  // namespace

void add_derived_slide_routes(Router& router) { router.add(list_derived_slides); }

}  // namespace qlm_ffi

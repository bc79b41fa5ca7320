/*
 * Gives an editor's question the current state of a show, or one slide together with how it is
 * drawn. read_show takes the revision and the open copies in one step, and goes to the library
 * only when the show is not among them. read_stage_slide builds on it for shows, and on
 * geometry_deck for every other kind of document.
 */
#include "core/qlm-ffi/dispatch/editing/reading.h"

#include "core/qlm-ffi/dispatch/preview/decks.h"
#include "core/qlm-ffi/dispatch/stored_documents.h"
#include "core/qlm-store/queries/domain_documents.h"

namespace qlm_ffi {

using namespace qlm_domain;
using qlm_store::DocumentKey;

ShowReading read_show(LiveDispatcher& core, ShowId id) {
  const DocumentKey key = qlm_store::key_of(named_id<ShowId>(id.value));
  // The revision and the documents are taken while the same handle is held, so they agree. The
  // handle goes when the lambda returns, before the database is asked for.
  ShowReading reading = [&] {
    const auto open = core.open_docs();
    ShowReading held{.revision = open->read_revision(key), .unsaved = open->unsaved()};
    if (const auto* document = open->find(key)) held.unsaved.hold(document->edited());
    return held;
  }();
  if (!reading.unsaved.get(key)) {
    const auto db = core.db();
    try {
      reading.unsaved.hold(
          std::make_shared<const qlm_store::edit::Document>(qlm_store::read_show(core.library(), *db, id)));
    } catch (const qlm_store::StoreError&) {
      rethrow_unreadable_show(core.library(), *db, key);
    }
  }
  reading.show = reading.unsaved.get<Show>(id);
  return reading;
}

const Slide& slide_at(const Show& show, std::uint32_t index) {
  if (index < show.slides.size()) return show.slides[index];
  throw CommandError::invalid_arg(
      fmt::format("slide {} is past the end of {} slides", index, show.slides.size()));
}

StageSlide read_stage_slide(LiveDispatcher& core, DocumentKey key, std::uint32_t slide_index) {
  if (key.kind != qlm_store::DocKind::Show) {
    // geometry_deck has already refused an index past the end, so the slide can be moved out
    // unchecked.
    qlm_store::DerivedDeck deck = geometry_deck(core, key, slide_index);
    return {std::move(deck.slides[slide_index]), std::move(deck.theme)};
  }
  // A drag asks on every pointer move, so a show draws only the one slide.
  const ShowReading reading = read_show(core, ShowId{key.id});
  if (slide_index >= reading.show->slides.size())
    throw slide_past_the_end(key, 0, slide_index, reading.show->slides.size());
  // stored points into the show, and the shared pointer beside it keeps that show alive after the
  // local reading is gone. Copying stored out alone would leave it dangling.
  StageSlide slide{
      .theme = resolver_over(core, *core.db(), reading.unsaved).show_cascade(reading.show->theme),
      .show = reading.show,
      .stored = &reading.show->slides[slide_index]};
  // Drawn last, because it takes the theme and the stored slide set just above.
  slide.drawn =
      qlm_store::carried(*slide.stored, std::nullopt,
                         {.theme = slide.theme, .arrange = Arrange::Yes, .style = slide.show->style});
  return slide;
}

qlm_store::DerivedDeck geometry_deck(LiveDispatcher& core, DocumentKey key, std::uint32_t slide_index) {
  qlm_store::DerivedDeck deck = preview_deck(core, {.document = key}).deck;
  if (slide_index >= deck.slides.size()) throw slide_past_the_end(key, 0, slide_index, deck.slides.size());
  return deck;
}

}  // namespace qlm_ffi

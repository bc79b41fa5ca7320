// A batch on a library passage, checked against the Bible shelf. Each operation is tried on a working
// copy, so that it is read in the translation and the verses that those before it leave.
#include "core/qlm-base/format.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-ffi/dispatch/editing/batch/batch.h"
#include "core/qlm-ffi/dispatch/library/scripture.h"
#include "core/qlm-ffi/dispatch/resolver.h"
#include "core/qlm-search/bible/bible.h"
#include "core/qlm-search/reference/reference.h"

namespace qlm_ffi {
namespace {

using namespace qlm_store::edit;

// Nothing when the text is the passage's own reference retyped, which keeps its joins.
std::optional<EditOp> typed_reference(LiveDispatcher& core, const LibraryPassage& held,
                                      const std::string& text) {
  // Tested before parsing, so that empty text gets a refusal of its own.
  if (qlm_base::is_blank(text))
    throw CommandError::invalid_arg("SetPassageRange's text is empty, which names no verses");
  const auto references = qlm_search::parse_reference(text, held.translation);
  if (!references) {
    throw CommandError::invalid_arg(
        fmt::format("{} is not a reference: {}", qlm_base::quote(text), references.error().message));
  }
  const auto [book, ranges] = passage::ranges_of(*references, held.translation);
  const auto shelf = core.bibles();
  // Closing open chapter ends needs the length of each chapter, which is looked up for this book
  // in the translation held at this point of the batch.
  auto closed = passage::close_chapter_ends(ranges, chapter_lengths(shelf->get(held.translation), book));
  // An edit made here carries no joins, and try_on would replace the passage's joins with that
  // empty list. Returning nothing for the same book and ranges avoids this. Only the comparison
  // normalises; the edit takes the ranges as closed.
  if (book == held.book && passage::normalise_ranges(closed) == held.ranges) return std::nullopt;
  return SetPassageRange{book, std::move(closed)};
}

void refuse_invalid_joins(LiveDispatcher& core, const LibraryPassage& held) {
  // Without joins there is nothing to check, which spares fetching the passage.
  if (held.joins.empty()) return;
  const auto invalid =
      passage::invalid_joins(held, held.joins, qlm_store::fetch_passage(held, passage_loader(core)).ranges);
  if (invalid.empty()) return;
  throw CommandError::invalid_arg(fmt::format(
      "verse {}:{} cannot join the slide above: it is not a verse of this passage, it is the passage's "
      "first verse, or it follows a gap",
      invalid.front().chapter, invalid.front().verse));
}

// Follows the changes that later operations depend on: range, joins and translation. Other edits
// pass untouched. A refusal may leave the working copy half changed, but it ends the batch and the
// copy goes with it.
void try_on(LiveDispatcher& core, LibraryPassage& working, const EditOp& op) {
  if (const auto* range = std::get_if<SetPassageRange>(&op)) {
    passage::check_book(range->book);
    working.book = range->book;
    working.ranges = passage::normalise_ranges(range->ranges);
    working.joins = passage::normalise_joins(range->joins);
    refuse_invalid_joins(core, working);
  } else if (const auto* joins = std::get_if<SetPassageJoins>(&op)) {
    working.joins = passage::normalise_joins(joins->joins);
    refuse_invalid_joins(core, working);
  } else if (const auto* set = std::get_if<SetProperty>(&op); set && set->path.to_string() == "translation") {
    const auto* code = std::get_if<std::string>(&set->value);
    if (!code) return;
    if (!core.bibles()->get(*code)) {
      throw CommandError::invalid_arg(
          fmt::format("translation {} is not on this library's shelf", qlm_base::quote(*code)));
    }
    working.translation = *code;
  }
}

}  // namespace

Translation passage_batch(const Batch& batch, LibraryPassage working) {
  Translation translation;
  for (int position = 0; position < batch.ops.size(); ++position) {
    // For an operation of another kind protobuf returns the default message, which has no text, so
    // it goes to plain_op.
    const auto& range = batch.ops[position].set_passage_range();
    // Positions are used unshifted, because a leading separation is refused on a passage and so
    // nothing was rewritten.
    std::optional<EditOp> op =
        range.has_text()
            ? for_op(position, [&] { return typed_reference(batch.core, working, range.text()); })
            : plain_op(batch, position);
    // A reference retyped unchanged adds no edit, so a batch can translate to none.
    if (!op) continue;
    // Must happen before the next turn: a typed reference after a change of translation is parsed
    // in the new one.
    for_op(position, [&] { try_on(batch.core, working, *op); });
    translation.add(position, std::move(*op));
  }
  return translation;
}

}  // namespace qlm_ffi

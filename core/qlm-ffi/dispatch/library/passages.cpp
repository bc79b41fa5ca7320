/*
 * Turns typed Bible references into stored passage documents, and lists, reads and deletes them.
 * Creation parses the text, closes open chapter ends, looks for a stored passage with the same
 * verses and saves a new one only when that search finds none. Reading one passage prefers an
 * edited copy over its file, while listing works from index rows alone. Titles come from the Bible
 * shelf through passage_list_title for both, so a list and a single read word them alike.
 */
#include "core/qlm-store/queries/passages.h"

#include "core/qlm-ffi/dispatch/library/paging.h"
#include "core/qlm-ffi/dispatch/library/routes.h"
#include "core/qlm-ffi/dispatch/library/scripture.h"
#include "core/qlm-ffi/dispatch/library/trash/delete_unless_held.h"
#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-search/reference/reference.h"
#include "core/qlm-store/queries/domain_documents.h"

namespace qlm_ffi {
namespace {

using namespace qlm_domain;
using qlm_store::Db;
namespace passages = qlm_store::passages;

// Returned, not thrown, so that callers write the throw themselves and the compiler sees that the
// path ends there.
CommandError creation_refusal(std::string_view reason) {
  return CommandError::invalid_arg(fmt::format("CreatePassage: {}", reason));
}

// "Psalm 23:1-6" and "Psalm 23" come out as one passage.
void close_chapter_ends(const qlm_search::BibleSet& shelf, LibraryPassage& typed) {
  // Checked before the shelf is asked, because an empty code means that neither the text nor
  // default_translation supplied one, and the sender should hear that instead of a complaint about
  // an unknown translation.
  if (typed.translation.empty()) throw creation_refusal("the reference names no translation and no default is set");
  const qlm_search::Bible* bible = shelf.get(typed.translation);
  if (bible == nullptr) {
    throw CommandError::not_found(
        fmt::format("translation {}, which is not on this library's shelf", qlm_base::quote(typed.translation)));
  }
  // The lengths come from the named translation, so a chapter that two translations divide
  // differently closes at the end its own translation gives it.
  typed.ranges = passage::close_chapter_ends(std::move(typed.ranges), chapter_lengths(bible, typed.book));
}

// Bad text and ranges that LibraryPassage rejects both end as an invalid argument with the same
// prefix. A translation that is not on the shelf passes through the catch as not found.
LibraryPassage passage_from_text(LiveDispatcher& core, std::string_view text) {
  const auto references = qlm_search::parse_reference(text, default_translation(core));
  if (!references) {
    throw creation_refusal(fmt::format("{} is not a reference: {}", qlm_base::quote(text), references.error().message));
  }
  try {
    LibraryPassage typed = LibraryPassage::from_references({}, *references);
    // The temporary shelf handle lives until this statement ends, which keeps the Bible pointer
    // used inside the call valid.
    close_chapter_ends(*core.bibles(), typed);
    return typed;
  } catch (const PassageError& error) {
    throw creation_refusal(error.what());
  }
}

// The file is read only when there is no unsaved copy, and that read can throw a StoreError, which
// find_same_verses catches for each candidate.
LibraryPassage read_as_shown(LiveDispatcher& core, Db& db, const qlm_store::Unsaved& unsaved, PassageId id) {
  const auto edited = unsaved.get<LibraryPassage>(id);
  return edited ? *edited : qlm_store::read_passage(core.library(), db, id);
}

// The index knows only the files, so a candidate that is being edited may have moved on.
std::optional<PassageId> find_same_verses(LiveDispatcher& core, const LibraryPassage& typed) {
  const qlm_store::Unsaved unsaved = core.unsaved();
  const auto db = core.db();
  // The index narrows the search and the comparison below decides. If a file holds verses 1-6 but
  // its open edit now says 1-3, the index still offers it for 1-6 and the comparison turns it
  // down. The first candidate that agrees wins.
  for (const PassageId id : passages::matching(*db, typed.translation, typed.book, typed.range_key())) {
    try {
      const LibraryPassage held = read_as_shown(core, *db, unsaved, id);
      if (held.translation == typed.translation && held.book == typed.book && held.ranges == typed.ranges) return id;
    } catch (const qlm_store::StoreError&) {
      // One that will not read is no use to the caller.
    }
  }
  return std::nullopt;
}

pb::CreatePassageResponse create_passage(LiveDispatcher& core, const pb::CreatePassageRequest& request) {
  const LibraryPassage typed = passage_from_text(core, request.text());
  pb::CreatePassageResponse answer;
  // A reused passage is answered with its id alone: created stays false and no touched ids are
  // added, since nothing was written.
  if (const auto held = find_same_verses(core, typed)) {
    answer.set_passage(held->value);
    return answer;
  }
  answer.set_passage(save_document<pb::PassageDocument>(core, qlm_proto::to_wire(typed)).value);
  answer.set_created(true);
  // Reads back the id set two lines up, so it has to follow that call.
  answer.add_touched_ids(answer.passage());
  return answer;
}

pb::ListPassagesResponse list_passages(LiveDispatcher& core, const pb::ListPassagesRequest& request) {
  const auto order = request.sort() == pb::ListPassagesRequest::PASSAGE_SORT_RECENTLY_EDITED
                         ? passages::PassageOrder::RecentlyEdited
                         : passages::PassageOrder::Canonical;
  // A page limit of 0 means no limit, because row_limit turns it into the largest 32-bit value.
  // The index handle is a temporary, so it is gone before the shelf is taken below.
  const auto rows = passages::rows(*core.db(), order, row_limit(request.page()), request.page().offset());

  // Held across the loop so that all titles are built from one state of the shelf.
  const auto shelf = core.bibles();
  pb::ListPassagesResponse answer;
  *answer.mutable_page() = request.page();
  for (const passages::PassageRow& row : rows) {
    auto& summary = *answer.add_passages();
    summary.set_passage(row.id.value);
    summary.set_title(passage_list_title(*shelf, row.translation, row.book, row.reference));
    summary.set_translation(row.translation);
    summary.set_updated_at(row.updated_at);
  }
  return answer;
}

// Spells the ranges as a key that passage_list_title parses again, the same form in which an index
// row supplies them.
std::string title_of(LiveDispatcher& core, const LibraryPassage& passage) {
  return passage_list_title(*core.bibles(), passage.translation, passage.book, passage.range_key());
}

pb::GetLibraryPassageResponse get_library_passage(LiveDispatcher& core,
                                                  const pb::GetLibraryPassageRequest& request) {
  const auto id = named_id<PassageId>(request.passage());
  // The copy and its revision are fetched in one call, so the revision in the answer belongs to
  // the document that for_read looked up. The std::get below relies on a passage key yielding a
  // passage.
  const auto [edited, revision] = for_read(core, qlm_store::key_of(id));
  const LibraryPassage passage =
      edited ? std::get<LibraryPassage>(*edited) : qlm_store::read_passage(core.library(), *core.db(), id);

  pb::GetLibraryPassageResponse answer;
  *answer.mutable_passage() = qlm_proto::to_wire(passage);
  answer.set_title(title_of(core, passage));
  answer.set_revision(revision);
  return answer;
}

pb::DeletePassageResponse delete_passage(LiveDispatcher& core, const pb::DeletePassageRequest& request) {
  const auto id = named_id<PassageId>(request.passage());
  // The callback supplies the title from the stored file. A file that will not read gives an empty
  // title, so a damaged passage does not fail here merely for want of a name.
  delete_unless_held<pb::PassageDocument>(core, id, [&](Db& db, const auto&) {
    try {
      return title_of(core, qlm_store::read_passage(core.library(), db, id));
    } catch (const qlm_store::StoreError&) {
      return std::string();
    }
  });
  return touching<pb::DeletePassageResponse>(id);
}

}  // namespace

// Each handler is passed without a name or number, so its request type in the signature is what
// tells the router which requests it takes.
void add_passage_routes(Router& router) {
  router.add(create_passage);
  router.add(list_passages);
  router.add(get_library_passage);
  router.add(delete_passage);
}

}  // namespace qlm_ffi

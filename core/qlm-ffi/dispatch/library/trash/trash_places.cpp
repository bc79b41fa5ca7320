/*
 * Carries out the moves, deletions and listings of the trash for each kind it can hold. Songs,
 * shows and passages are files handled through their Docs class, while media goes to the functions
 * in the media namespace; by_kind makes that choice for a single target. Listing and emptying work
 * on whole kinds instead and go through them one after another. Nothing is kept between calls.
 */
#include "core/qlm-ffi/dispatch/library/trash/trash_places.h"

#include "core/qlm-base/files.h"
#include "core/qlm-base/overloaded.h"
#include "core/qlm-ffi/dispatch/library/scripture.h"
#include "core/qlm-ffi/dispatch/media_fit.h"
#include "core/qlm-ffi/dispatch/stored_documents.h"
#include "core/qlm-ffi/events/document_wire.h"
#include "core/qlm-proto/enums.h"
#include "core/qlm-store/media/trash/trash.h"

namespace qlm_ffi {
namespace {

using namespace qlm_domain;
using namespace qlm_store;

// Calls `for_document(docs, id)` with an instance of the id's Docs, or `for_media(id)`.
template <typename ForDocument, typename ForMedia>
auto by_kind(const TrashKey& target, ForDocument for_document, ForMedia for_media) {
  // The generic callback is compiled once for each document kind, and its result type must match
  // that of for_media.
  return qlm_base::match(
      target, [&](SongId id) { return for_document(Songs(), id); },
      [&](ShowId id) { return for_document(Shows(), id); },
      [&](PassageId id) { return for_document(Passages(), id); }, for_media);
}

bool remove_trashed_file(const std::filesystem::path& file) {
  return in_context("remove " + qlm_base::display(file), [&] { return qlm_base::remove_file(file); });
}

// Every regular file goes, whatever its name.
std::uint64_t empty_folder(const std::filesystem::path& folder) {
  // A folder that does not exist counts as empty, so nothing is deleted and the answer is 0.
  const auto names = in_context("list " + qlm_base::display(folder), [&] {
    return qlm_base::file_info(folder) ? qlm_base::list_directory(folder) : std::vector<std::string>();
  });
  return std::ranges::count_if(names, [&](const std::string& name) {
    std::error_code unexaminable;
    // symlink_status does not follow links, so a symbolic link is not a regular file and stays. An
    // entry that cannot be examined is skipped instead of ending the run. A file counts only if
    // its removal answered true.
    return is_regular_file(symlink_status(folder / name, unexaminable)) && remove_trashed_file(folder / name);
  });
}

// title_of may be a pointer to a member function, as for songs and shows, or a callable, as for
// passages; std::invoke takes both.
template <typename Wrapper, typename TitleOf>
void list_trashed(const Library& library, pb::ListTrashResponse& answer, TitleOf title_of) {
  for (const auto& [id, stored] : Docs<Wrapper>::trashed(library.root())) {
    auto& row = *answer.add_documents();
    name_document(*row.mutable_document(), Docs<Wrapper>::kind, id.value);
    row.set_title(std::invoke(title_of, stored.payload()));
  }
}

// A passage that does not convert gets an empty title, so that it still has its row and does not
// fail the whole list. Other errors pass through.
std::string trashed_passage_title(LiveDispatcher& core, const pb::Passage& stored) {
  try {
    const LibraryPassage passage = qlm_proto::from_wire(stored);
    return passage_list_title(*core.bibles(), passage.translation, passage.book, passage.range_key());
  } catch (const qlm_proto::ConversionError&) {
    return {};
  }
}

}  // namespace

bool library_holds(const Library& library, Db& db, const TrashKey& target) {
  return by_kind(
      target,
      [&](auto docs, auto id) {
        // With an error code, exists answers false on a path that cannot be examined and does not
        // throw.
        std::error_code unexaminable;
        return exists(docs.path_of(library.root(), id), unexaminable);
      },
      [&](MediaId id) { return !catalogue_rows_in(db, {id}).empty(); });
}

bool move_to_trash(const Library& library, Db& db, const TrashKey& target) {
  return by_kind(
      target, [&](auto docs, auto id) { return docs.trash(library.root(), db, id); },
      [&](MediaId id) { return media::trash(library, db, id); });
}

bool delete_from_trash(const Library& library, const TrashKey& target) {
  return by_kind(
      target, [&](auto docs, auto id) { return remove_trashed_file(docs.trash_path_of(library.root(), id)); },
      [&](MediaId id) { return media::delete_trashed(library, id); });
}

RestoreOutcome move_from_trash(const Library& library, Db& db, const TrashKey& target) {
  return by_kind(
      target, [&](auto docs, auto id) { return docs.restore(library.root(), db, id); },
      [&](MediaId id) { return media::restore(library, db, id); });
}

pb::ListTrashResponse trash_contents(LiveDispatcher& core) {
  pb::ListTrashResponse answer;
  list_trashed<pb::SongDocument>(core.library(), answer, &pb::Song::title);
  list_trashed<pb::ShowDocument>(core.library(), answer, &pb::Show::title);
  list_trashed<pb::PassageDocument>(core.library(), answer,
                                    std::bind_front(trashed_passage_title, std::ref(core)));
  // Media rows fill the media field and carry a media kind, where the rows above carry a document
  // reference.
  for (const media::TrashedMedia& item : media::trashed(core.library())) {
    auto& row = *answer.add_documents();
    row.set_media(item.id.value);
    row.set_title(item.name);
    row.set_media_kind(qlm_proto::to_wire(item.kind));
  }
  return answer;
}

// Adds up what went from each folder: 2 songs, no shows, 1 passage and 3 media items make 6. A
// failure part-way throws, and the kinds emptied before it stay emptied.
std::uint64_t delete_all_trashed(const Library& library) {
  std::uint64_t deleted = 0;
  for (const DocKind kind : {DocKind::Song, DocKind::Show, DocKind::Passage}) {
    deleted += empty_folder(library.subdirectory("trash") / info_of(kind).folder);
  }
  return deleted + media::empty_trash(library);
}

}  // namespace qlm_ffi

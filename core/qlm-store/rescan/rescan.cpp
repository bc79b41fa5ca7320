/*
 * Runs the rescan job: it settles which root the index describes, refreshes the hot folders, walks
 * the folders of all kinds and then sweeps them one kind at a time into the index. The lexicon and
 * unknown media durations follow, since they come after the rows are up to date. One report is
 * passed through all the steps and sent at the end.
 */
#include "core/qlm-store/rescan/rescan.h"

#include <map>
#include <utility>

#include "core/qlm-base/saturating.h"
#include "core/qlm-store/hot_folders/reconcile.h"
#include "core/qlm-store/index/lexicon.h"
#include "core/qlm-store/library/root_record.h"
#include "core/qlm-store/media/upkeep.h"
#include "core/qlm-store/rescan/sweep.h"

namespace qlm_store {
namespace {

void refresh_hot_folders(const Library& library, Db& db, StoreEvents& events) {
  std::vector<std::uint64_t> changed;
  for (const HotFolderId id : reconcile_hot_folders(library.root(), db)) changed.push_back(id.value);
  if (const auto id = ensure_default_hot_folder(library.root(), db)) changed.push_back(id->value);
  if (!changed.empty()) events.library_changed(LibraryKind::HotFolder, changed);
}

void run_rescan(const Library& library, Db& db, StoreEvents& events, JobCtx& job) {
  // Settled before any sweep, because a sweep reads the verdict to decide whether rows of missing
  // files may be deleted.
  RescanReport report{.root = verify_root(library, db)};
  refresh_hot_folders(library, db, events);

  std::map<DocKind, std::vector<rescan::Found>> found;
  std::size_t file_count = 0;
  // Every folder is walked before the first sweep, so that the total is known from the start:
  // three songs and two shows make 5.
  for (const DocKind kind : all_doc_kinds) {
    found[kind] = rescan::walk(library.root(), kind, report.corrupt);
    file_count += found[kind].size();
  }
  const auto total = qlm_base::saturating_cast<std::uint32_t>(file_count);
  std::uint32_t done = 0;
  job.progress(done, total, "rescan");

  for (const auto& [kind, files] : found) {
    const auto changed = rescan::sweep_kind(library.root(), db, kind, files, report, [&] {
      if (job.is_cancelled()) return false;
      job.progress(++done, total, info_of(kind).folder);
      return true;
    });
    // Cancelled. Kinds swept earlier stay committed and announced, but the lexicon is not rebuilt
    // and no report is sent.
    if (!changed) return;
    if (!changed->empty()) events.library_changed(info_of(kind).library_kind, *changed);
  }

  job.progress(done, total, "lexicon");
  lexicon::rebuild(db);
  media::fill_unknown_durations(library, db, events);
  events.rescanned(job.id(), report);
}

}  // namespace

qlm_domain::JobId start_rescan(const Library& library, JobRunner& jobs, SharedStoreEvents events) {
  // Made before the job's capture below moves `events` away.
  const media::Upkeep upkeep(library, jobs, events);
  // The connection is opened here, on the caller's thread, so a failure to open it is thrown
  // before anything is queued.
  const auto rescan = jobs.submit("rescan", Priority::Low,
                                  [library, db = library.connect(), events = std::move(events)](
                                      JobCtx& job) mutable { run_rescan(library, db, *events, job); });
  upkeep.hash_pending_media();
  upkeep.thumbnail_pending();
  return rescan;
}

}  // namespace qlm_store

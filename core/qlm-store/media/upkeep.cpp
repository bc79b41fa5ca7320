/*
 * Runs hashing, thumbnail making and duration probing over catalogue rows, either as queued jobs
 * or directly on the caller's thread. Each job borrows its worker's kept connection, and that
 * connection is dropped if the work throws or leaves a transaction open. The catalogue-wide jobs
 * list their ids first and then take the items one at a time, passing over those that fail. What
 * is still to be done is read from the rows themselves, so a cancelled run can be queued again
 * from the start.
 */
#include "core/qlm-store/media/upkeep.h"

#include <fmt/format.h>

#include <optional>
#include <utility>

#include "core/qlm-base/saturating.h"
#include "core/qlm-base/scope_guard.h"
#include "core/qlm-store/media/identity.h"
#include "core/qlm-store/media/media_files.h"
#include "core/qlm-store/media/pictures/thumbnails.h"
#include "core/qlm-store/media/probe/probe.h"

namespace qlm_store::media {
namespace {

using qlm_domain::JobId;

// The job kinds below all begin with this, and cancel_all cancels by it. A new kind without the
// prefix would escape that.
constexpr std::string_view job_family = "media.";

// The condition is pasted into the SQL as it stands, so it must be fixed text from this code and
// not a value from outside. Sorting by id as well keeps items added at the same moment in a steady
// order.
std::vector<MediaId> ids_where(Db& db, std::string_view condition, std::string_view context) {
  return in_context(context, [&] {
    return db.query(fmt::format("SELECT id FROM media WHERE {} ORDER BY added_at, id", condition))
        .all([](const Row& row) { return id_at<MediaId>(row, 0); });
  });
}

std::vector<MediaId> hash_pending(Db& db) {
  return ids_where(db, "status = 'hash_pending'", "list pending media");
}

// A stored duration of 0 stands for unknown. Images are left out, or they would be listed for
// ever.
std::vector<MediaId> duration_unknown(Db& db) {
  return ids_where(db, "kind IN ('audio', 'video') AND duration_ns = 0", "list media of unknown duration");
}

std::vector<MediaId> with_pictures(const Library& library, Db& db) {
  return ids_where(db, library.clip_frames() ? "kind IN ('image', 'video')" : "kind = 'image'",
                   "list thumbnail-pending media");
}

// Works from a list of ids taken beforehand, so rows added during the run wait for another one.
// Cancelling is looked at between items; work that should stop sooner must watch the job itself. A
// failed item still counts as done, so that the progress reaches its total.
template <typename Work>
void for_each_until_cancelled(const std::vector<MediaId>& ids, JobCtx& job, Work work) {
  const auto total = qlm_base::saturating_cast<std::uint32_t>(ids.size());
  std::uint32_t done = 0;
  job.progress(done, total, job.kind());
  for (const MediaId id : ids) {
    if (job.is_cancelled()) return;
    passing_over_failure([&] { work(id); });
    job.progress(++done, total, job.kind());
  }
}

// A question that cannot be answered counts as work, so that the job reports the fault.
template <typename List>
bool has_work(List list) {
  // Stays true if the listing throws before it can assign.
  bool found = true;
  passing_over_failure([&] { found = !list().empty(); });
  return found;
}

// A connection is handed on to the next piece of work only when this one succeeded and left no
// transaction open; otherwise it is closed, and the next opens a fresh one.
template <typename Work, typename Close>
void handing_on(Db& db, Work work, Close close) {
  // Armed before the work starts, so that an exception closes the connection on its way out. A
  // transaction left open skips the dismissal and closes it too.
  qlm_base::ScopeGuard close_on_failure(std::move(close));
  work(db);
  if (!db.in_transaction()) close_on_failure.dismiss();
}

// Upkeep comes in thousands of small jobs, and opening the index, with its schema to read and its
// statements to prepare, can cost more than the work itself: each worker keeps one connection for
// all of them, closed when the runner stops.
template <typename Work>
void on_worker_connection(const Library& library, JobCtx& job, Work work) {
  // Kept under the library's folder, so a worker that serves two libraries holds a connection for
  // each and does not mix them up.
  WorkerKeep& keep = job.worker_keep();
  const std::string index = library.install_dir().native();
  Db& db = keep.get_or_make<Db>(index, [&] { return library.connect(); });
  handing_on(db, work, [&] { keep.drop<Db>(index); });
}

}  // namespace

// The job takes its own copies of the library and the events handle, so it does not depend on this
// Upkeep still existing when a worker gets to it.
template <typename Work>
JobId Upkeep::submit(std::string_view kind, Priority priority, Work work) const {
  return jobs_.submit(kind, priority, [library = library_, events = events_, work](JobCtx& job) {
    on_worker_connection(library, job, [&](Db& db) { work(library, db, *events, job); });
  });
}

JobId Upkeep::hash_media(MediaId id) const {
  return submit("media.full_hash", Priority::Low,
                [id](const Library& library, Db& db, StoreEvents& events, JobCtx& job) {
                  resolve_identity(library, db, events, id, job);
                });
}

JobId Upkeep::thumbnail(MediaId id, Priority priority) const {
  return submit("media.thumbnail", priority,
                [id](const Library& library, Db& db, StoreEvents& events, JobCtx&) {
                  thumbnail_row(library, db, events, id);
                });
}

bool Upkeep::thumbnail_now(MediaId id) const {
  // Taking the spare leaves nothing in its place, so two callers cannot use one connection at
  // once: the second finds none and opens its own.
  std::optional<Db> db = spare_->exchange(std::nullopt);
  if (!db) db.emplace(library_.connect());
  bool made = false;
  // If the thumbnail fails, the guard empties db and the exception goes on to the caller, so the
  // connection is not put back as the spare.
  handing_on(
      *db, [&](Db& connection) { made = thumbnail_row(library_, connection, *events_, id); },
      [&]() noexcept { db.reset(); });
  // Of two callers at once, the one that finishes last leaves its connection.
  if (db) spare_->exchange(std::move(db));
  return made;
}

JobId Upkeep::hash_pending_media() const {
  return submit("media.hash_pending", Priority::Low,
                [](const Library& library, Db& db, StoreEvents& events, JobCtx& job) {
                  for_each_until_cancelled(hash_pending(db), job, [&](MediaId id) {
                    resolve_identity(library, db, events, id, job);
                  });
                });
}

JobId Upkeep::thumbnail_pending() const {
  return submit("media.thumbnail_pending", Priority::Low,
                [](const Library& library, Db& db, StoreEvents& events, JobCtx& job) {
                  for_each_until_cancelled(with_pictures(library, db), job, [&](MediaId id) {
                    // The row is read afresh for each item, and one whose thumbnail file is
                    // already there is skipped. A recorded thumbnail whose file has vanished is
                    // made again.
                    const auto made = thumbnail_of(library, get(db, id));
                    if (!made || !is_present(*made)) thumbnail_row(library, db, events, id);
                  });
                });
}

JobId Upkeep::fill_unknown_durations_on_open() const {
  return submit("media.fill_durations", Priority::Low,
                [](const Library& library, Db& db, StoreEvents& events, JobCtx&) {
                  fill_unknown_durations(library, db, events);
                });
}

void Upkeep::resume_backlog(Db& db) const {
  if (has_work([&] { return hash_pending(db); })) hash_pending_media();
  resume_thumbnails(db);
  if (has_work([&] { return duration_unknown(db); })) fill_unknown_durations_on_open();
}

// Asks whether there are pictures at all, not whether any lacks its thumbnail. The job may
// therefore be queued with nothing to make; it finds that out item by item, away from this thread.
void Upkeep::resume_thumbnails(Db& db) const {
  if (has_work([&] { return with_pictures(library_, db); })) thumbnail_pending();
}

void Upkeep::cancel_all() const { jobs_.cancel_kinds(job_family); }

std::vector<MediaId> fill_unknown_durations(const Library& library, Db& db, StoreEvents& events) {
  std::vector<MediaId> filled;
  for (const MediaId id : duration_unknown(db)) {
    std::uint64_t duration_ns = 0;
    passing_over_failure([&] {
      const MediaItem item = get(db, id);
      duration_ns = probe(item.kind, item.ref.mime, path_of(library, item)).duration_ns;
    });
    // Still 0 when the probe failed or found no length; the row then stays unknown and is tried
    // again on the next run.
    if (duration_ns == 0) continue;
    const auto changed = in_context(fmt::format("fill media {}'s duration", id.value), [&] {
      // The condition on duration_ns is repeated because probing is slow and another connection
      // may have filled the row meanwhile. Such a row is left as it is and is not announced.
      return db.execute("UPDATE media SET duration_ns = ?1 WHERE id = ?2 AND duration_ns = 0",
                        qlm_base::saturating_cast<std::int64_t>(duration_ns), id);
    });
    if (changed == 1) filled.push_back(id);
  }
  announce(events, filled);
  return filled;
}

}  // namespace qlm_store::media

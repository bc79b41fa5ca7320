// The slow facts about media, found in the background: full hashes, thumbnails and durations.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "core/qlm-base/guarded.h"
#include "core/qlm-store/jobs/job_runner.h"
#include "core/qlm-store/media/catalogue.h"

namespace qlm_store::media {

// Queues the jobs. A cheap value for any thread, which must not outlive the runner. No connection is
// opened for a job until it runs, because thousands may be waiting; then the worker's own serves it.
class Upkeep {
 public:
  Upkeep(Library library, JobRunner& jobs, SharedStoreEvents events)
      : library_(std::move(library)), jobs_(jobs), events_(std::move(events)) {}

  qlm_domain::JobId hash_media(MediaId id) const;
  qlm_domain::JobId thumbnail(MediaId id, Priority priority) const;
  // On this thread, on a connection of its own: the one that the last call left, or a new one. Copies
  // of this value share that connection, which closes with the last of them. Throws StoreError.
  bool thumbnail_now(MediaId id) const;

  // Over the whole catalogue; one bad file does not stop them.
  qlm_domain::JobId hash_pending_media() const;
  qlm_domain::JobId thumbnail_pending() const;
  qlm_domain::JobId fill_unknown_durations_on_open() const;
  // Queues those of the three that have anything to do.
  void resume_backlog(Db& db) const;
  // The same for thumbnails alone.
  void resume_thumbnails(Db& db) const;

  // For closing: whatever is left undone is backlog at the next start.
  void cancel_all() const;

 private:
  template <typename Work>
  qlm_domain::JobId submit(std::string_view kind, Priority priority, Work work) const;

  Library library_;
  JobRunner& jobs_;
  SharedStoreEvents events_;
  std::shared_ptr<qlm_base::Guarded<std::optional<Db>>> spare_ =
      std::make_shared<qlm_base::Guarded<std::optional<Db>>>();
};

// Measures the videos and sounds of unknown length, on this thread. Answers those it filled in.
std::vector<MediaId> fill_unknown_durations(const Library& library, Db& db, StoreEvents& events);

// What went wrong with one file is no reason to leave the others.
template <typename Work>
void passing_over_failure(Work work) {
  try {
    work();
  } catch (const qlm_base::Error&) {
    return;
  }
}

}  // namespace qlm_store::media

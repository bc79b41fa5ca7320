// Rebuilding the index from the document files, as a background job with a connection of its own.
#pragma once

#include "core/qlm-store/events.h"
#include "core/qlm-store/jobs/job_runner.h"
#include "core/qlm-store/library/library.h"

namespace qlm_store {

// Queues the job and returns at once; throws StoreError when the index cannot be opened. The job
// sends `library_changed` for each kind that it changes, and then `rescanned`, unless it fails or is
// cancelled. Any thread.
qlm_domain::JobId start_rescan(const Library& library, JobRunner& jobs, SharedStoreEvents events);

}  // namespace qlm_store

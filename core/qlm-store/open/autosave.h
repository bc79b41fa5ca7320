// Takes edits to their files; there is no save command. One thread, "mg-autosave", waits for
// documents to fall due and hands each to the job runner. The dispatcher owns this, and any thread
// may call it.
#pragma once

#include <thread>

#include "core/qlm-base/guarded.h"
#include "core/qlm-base/threads/channel.h"
#include "core/qlm-store/jobs/job_runner.h"
#include "core/qlm-store/open/save_edited.h"

namespace qlm_store {

struct SaveFailure {
  DocumentKey key;
  std::string error;
};

class Autosaver {
 public:
  // The index and the table must outlive the runner's last job, and the runner must outlive this.
  Autosaver(Library library, qlm_base::Guarded<Db>& db, qlm_base::Guarded<OpenDocuments>& open,
            SharedStoreEvents events, JobRunner& jobs);
  ~Autosaver();

  // Says that a due time may have moved. Never waits, and takes neither lock.
  void nudge();
  // Saves everything unsaved on the calling thread, which holds neither lock. Works after `stop` too.
  std::vector<SaveFailure> flush();
  // Schedules no more saves. Those already handed to the runner still run. For the owner's thread.
  void stop();

 private:
  struct Context;
  void drive(JobRunner& jobs);

  // Shared with the jobs, which may outlive this.
  std::shared_ptr<Context> context_;
  std::jthread driver_;
};

}  // namespace qlm_store

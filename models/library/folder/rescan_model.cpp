/*
 * Starts a rescan and recognises its end by job number. RescanJobWait holds the number, and
 * handle() passes on only the event that ends the wait.
 */
#include "models/library/folder/rescan_model.h"

#include "models/client/core_client.h"
#include "platform/strings.h"

namespace qlm {

bool RescanJobWait::begin(std::uint64_t job) {
  if (job != 0) outstanding_ = job;
  return job != 0;
}

bool RescanJobWait::settle(const pb::Event& event) {
  const std::uint64_t job = event.has_rescan_report() ? event.rescan_report().job() : event.job_completed().job();
  // An event about no job reads as job 0, which would match an idle wait, as that holds 0 too.
  if (!isOutstanding() || job != outstanding_()) return false;
  outstanding_ = 0;
  return true;
}

void RescanModel::start() {
  if (subscription_.isConnected()) return;
  subscription_ = core_.subscribeToEvents(this, std::bind_front(&RescanModel::handle, this));
}

bool RescanModel::rescan() {
  if (isRescanning()) return false;
  const auto started = core_.ask<pb::RescanLibraryRequest>({}, onRefusal);
  return started && wait_.begin(started->job());
}

void RescanModel::handle(const pb::Event& event) {
  if (!wait_.settle(event)) return;
  if (event.has_rescan_report() && onReport) onReport(event.rescan_report());
  // When a report ended the wait, this is normally the empty default, so no failure is told.
  const pb::JobCompleted& end = event.job_completed();
  if (end.status() == pb::JobCompleted::STATUS_FAILED && !end.error().empty() && onRefusal)
    onRefusal({.message = qs(end.error())});
}

}  // namespace qlm

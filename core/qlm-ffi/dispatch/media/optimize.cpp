// The engine says what to encode and where, and checks the result; the shell does the encoding.

#include <fmt/format.h>

#include <cmath>

#include "core/qlm-ffi/dispatch/media/copies.h"
#include "core/qlm-ffi/dispatch/media/routes.h"
#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-store/media/media_files.h"

namespace qlm_ffi {
namespace {

using namespace qlm_domain;
using namespace qlm_store;
using optimize::Optimize;
using optimize::Purpose;
using optimize::State;
using Report = pb::ReportOptimizeRequest;
using ReportAnswer = pb::ReportOptimizeResponse;

// Returns the verdict or throws, so it serves both as a lookup and as a bare check. A video
// without a verdict is refused like one with another verdict.
playability::Playability may_stutter(Db& db, const MediaItem& item) {
  if (item.kind != MediaKind::Video) {
    throw CommandError::invalid_arg(fmt::format("media {} is not a video, so there is nothing to optimize", item.id));
  }
  auto judged = playability::read(db, item.id);
  if (!judged || judged->state != playability::State::MayStutter) {
    throw CommandError::invalid_arg(fmt::format("media {} is not May stutter on this computer", item.id));
  }
  return std::move(*judged);
}

// Ties a report to the attempt it was made for. If attempt 1 was abandoned and attempt 2 is
// running, a late report for 1 is refused and cannot alter the record of 2. A running conversion
// is refused too.
Optimize current(Db& db, MediaId id, std::uint32_t attempt) {
  Optimize record = optimize::read(db, id);
  if (!record.is_running(Purpose::Optimize, attempt)) {
    throw CommandError::invalid_arg(fmt::format("media {} is not optimizing under attempt {}", id, attempt));
  }
  return record;
}

// Writes what `next(db)` answers, all under one hold of the index lock.
template <typename Next>
Optimize change_record(LiveDispatcher& core, MediaId id, Next next) {
  const auto db = core.db();
  // A throw from `next` leaves before the write, so the stored record stays as it was.
  Optimize record = next(*db);
  optimize::write(*db, id, record);
  return record;
}

// The file goes first and the caller writes the reset record afterwards. If the removal throws,
// the old record still stands.
Optimize without_copy(const Library& library, const Optimize& record) {
  optimize::remove_copy(library, record);
  return record.reset();
}

pb::OptimizeMediaResponse optimize_media(LiveDispatcher& core, const pb::OptimizeMediaRequest& request) {
  const auto id = named_id<MediaId>(request.media());
  const Library& library = core.library();
  // Held from the first read to the end of start_copy, so no other request can start a copy
  // between the checks and the write.
  auto db = core.db();
  const MediaItem video = media::get(*db, id);
  const playability::VideoFacts facts = may_stutter(*db, video).facts;
  const State state = optimize::read(*db, id).state;
  if (state == State::Optimizing) throw media_busy(id, "is already optimizing");
  if (state == State::Optimized) throw media_busy(id, "is already optimized; Use original first");
  const auto target = optimize::target(facts.size, facts.frame_rate);
  const Optimize started = start_copy(library, *db, video, Purpose::Optimize, target);
  // Announcing must happen with the lock let go, and `db` would otherwise hold it until the end of
  // the function. Nothing below may use `db`.
  db.unique_lock().unlock();

  auto answer = announced<pb::OptimizeMediaResponse>(core, id, started);
  // The shell has to send this number back with its reports, because `current` refuses any other.
  answer.set_attempt(started.attempt);
  answer.set_source_path(qlm_base::display(media::path_of(library, video)));
  // Taken from the record's own path, which is where accept_copy later looks for the finished
  // file.
  answer.set_destination_path(answer.optimize().copy_path());
  *answer.mutable_target() = wire_target(target);
  return answer;
}

ReportAnswer note_progress(LiveDispatcher& core, MediaId id, const Report& report) {
  int step_before = 0;
  const Optimize written = change_record(core, id, [&](Db& db) {
    Optimize record = current(db, id, report.attempt());
    // Tested before the clamp, because a NaN would come through std::clamp unchanged and be
    // stored.
    if (!std::isfinite(report.progress())) throw CommandError::invalid_arg("progress is not a number");
    // The exchange stores the new progress and hands back the old one, whose step is kept for the
    // comparison below.
    step_before = progress_step(std::exchange(record.progress, std::clamp(report.progress(), 0.0F, 1.0F)));
    return record;
  });
  // Each report is stored, but only a new step is announced. Going from 0.5 to 0.51 stays in step
  // 10 and is silent, while 0.5 to 0.75 moves from 10 to 15.
  if (progress_step(written.progress) != step_before) media::announce(*core.store_events(), id);
  return answer_with<ReportAnswer>(core, id, written);
}

// The copy is verified with the index lock free. The attempt is therefore checked twice: first to
// find the file, and again under the lock that writes the outcome, because it may have been
// cancelled or replaced in between.
ReportAnswer accept_copy(LiveDispatcher& core, MediaId id, std::uint32_t attempt) {
  const auto copy = optimize::copy_path(core.library(), current(*core.db(), id, attempt));
  const auto verdict = optimize::verify_copy(copy);
  auto answer = announced<ReportAnswer>(core, id, change_record(core, id, [&](Db& db) {
    const Optimize record = current(db, id, attempt);
    // A copy that fails verification is no exception: it is removed, the record is reset and the
    // reason goes into the answer. A good one is finished with word of whether the item is on air
    // at that moment.
    return verdict ? record.finished(media_on_air(core, id)) : without_copy(core.library(), record);
  }));
  if (!verdict) answer.set_refusal(verdict.error());
  return answer;
}

// Serves failed and cancelled alike. The lock is gone before the announcement, since change_record
// lets it go on return.
ReportAnswer abandon_copy(LiveDispatcher& core, MediaId id, std::uint32_t attempt) {
  const Optimize record = change_record(core, id, [&](Db& db) { return without_copy(core.library(), current(db, id, attempt)); });
  return announced<ReportAnswer>(core, id, record);
}

ReportAnswer report_optimize(LiveDispatcher& core, const Report& report) {
  const auto id = named_id<MediaId>(report.media());
  switch (report.outcome()) {
    case Report::OUTCOME_PROGRESS: return note_progress(core, id, report);
    case Report::OUTCOME_DONE: return accept_copy(core, id, report.attempt());
    case Report::OUTCOME_FAILED:
    case Report::OUTCOME_CANCELLED: return abandon_copy(core, id, report.attempt());
    // A protobuf enum can carry a number that has no name, so this also catches outcomes unknown
    // to this build.
    default:
      throw CommandError::invalid_arg(
          fmt::format("report_optimize outcome {} is not progress, done, failed or cancelled", int{report.outcome()}));
  }
}

pb::KeepMediaAsIsResponse keep_media_as_is(LiveDispatcher& core, const pb::KeepMediaAsIsRequest& request) {
  const auto id = named_id<MediaId>(request.media());
  const Optimize kept = change_record(core, id, [&](Db& db) {
    // Called for its refusals only; the verdict it returns is not needed.
    may_stutter(db, media::get(db, id));
    const Optimize record = optimize::read(db, id);
    if (record.state == State::Optimizing) throw media_busy(id, "is optimizing");
    if (record.state == State::Optimized) throw media_busy(id, "is optimized; Use original first");
    return record.kept();
  });
  return announced<pb::KeepMediaAsIsResponse>(core, id, kept);
}

pb::UseOriginalMediaResponse use_original_media(LiveDispatcher& core, const pb::UseOriginalMediaRequest& request) {
  const auto id = named_id<MediaId>(request.media());
  const Optimize original = change_record(core, id, [&](Db& db) {
    const Optimize record = optimize::read(db, media::get(db, id).id);
    // Kept and Optimized are what get past the three refusals here. A finished conversion is
    // undone this way as well, while a running one has to be cancelled.
    if (record.state == State::None) {
      throw CommandError::invalid_arg(fmt::format("media {} has no optimized copy and was not kept as is", id));
    }
    if (record.is_running(Purpose::Convert)) throw media_busy(id, "is converting; cancel it instead");
    if (record.is_running(Purpose::Optimize)) throw media_busy(id, "is optimizing; cancel it instead");
    // Going back deletes the copy, which must not happen while the screens play it. A kept item
    // plays its original, so it may go back even on air.
    if (record.uses_copy() && media_on_air(core, id)) {
      throw media_busy(id, "is on air playing its copy; clear it first").with_code("optimize.on_air");
    }
    return without_copy(core.library(), record);
  });
  return announced<pb::UseOriginalMediaResponse>(core, id, original);
}

}  // namespace

void add_optimize_routes(Router& router) {
  router.add(optimize_media);
  router.add(report_optimize);
  router.add(keep_media_as_is);
  router.add(use_original_media);
}

}  // namespace qlm_ffi

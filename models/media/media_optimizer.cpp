/*
 * Asks the engine for a plan, encodes the copy on a queue and reports progress and outcome back
 * under the plan's attempt number. The map of jobs is touched on the main thread only; the
 * encoder's thread shares just the job's cancel flag and posts its progress over. An entry leaves
 * the map when its attempt ends or is cancelled, and whatever arrives for it later is ignored.
 */
#include "models/media/media_optimizer.h"

#include "models/chrome/toast_model.h"
#include "models/client/core_client.h"
#include "platform/strings.h"

namespace qlm {
namespace {

using OptimizeReport = pb::ReportOptimizeRequest;

constexpr auto diskSpaceCode = "optimize.disk_space";
constexpr auto onAirCode = "optimize.on_air";
constexpr auto convertUnavailableCode = "convert.unavailable";
constexpr auto stoppedWords = "Stopped · original kept";

template <class Request>
Request about(std::uint64_t media) {
  Request request;
  request.set_media(media);
  return request;
}

OptimizeReport reportOf(std::uint64_t media, std::uint32_t attempt, OptimizeReport::Outcome outcome) {
  auto report = about<OptimizeReport>(media);
  report.set_attempt(attempt);
  report.set_outcome(outcome);
  return report;
}

OptimizeReport::Outcome toWire(VideoOptimizer::Outcome::Kind kind) {
  switch (kind) {
    case VideoOptimizer::Outcome::Kind::done: return OptimizeReport::OUTCOME_DONE;
    case VideoOptimizer::Outcome::Kind::cancelled: return OptimizeReport::OUTCOME_CANCELLED;
    case VideoOptimizer::Outcome::Kind::failed: return OptimizeReport::OUTCOME_FAILED;
  }
  std::unreachable();
}

VideoOptimizer::Target targetOf(const pb::OptimizeTarget& target) {
  return {.width = target.width(),
          .height = target.height(),
          .frameRate = target.frame_rate(),
          .keyframeIntervalMs = target.keyframe_interval_ms(),
          .keyframeIntervalFrames = target.keyframe_interval_frames(),
          .videoBitrate = target.video_bitrate(),
          .audioBitrate = target.audio_bitrate()};
}

}  // namespace

MediaOptimizer::MediaOptimizer(CoreClient& core, Encoder encoder) : core_(core), encoder_(std::move(encoder)) {}

MediaOptimizer::~MediaOptimizer() {
  // Runs before the members are destroyed, so each encode is told to stop before the queue goes.
  for (const auto& [media, job] : jobs_) job.encode->cancel();
}

void MediaOptimizer::optimize(std::uint64_t media, const QString& title) {
  // One attempt per file at a time; a second request is ignored while the first waits or encodes.
  if (isRunning(media)) return;
  const auto plan = core_.ask(about<pb::OptimizeMediaRequest>(media));
  if (!plan) {
    // Only a lack of disk space is put into words; other refusals pass silently.
    if (plan.error().code == diskSpaceCode) announce(plan.error().message);
    return;
  }
  // Shared by the map and the queued work, so the cancel flag outlives the map entry.
  const auto job = std::make_shared<VideoOptimizer::Job>();
  jobs_[media] = {.attempt = plan->attempt(), .title = title, .encode = job};
  encode(media, *plan, job);
}

void MediaOptimizer::optimizeAll(const std::vector<std::uint64_t>& media) {
  for (const auto id : media) optimize(id);
}

void MediaOptimizer::cancel(const MediaRow& row) {
  if (row.isConverting()) cancelConvert(row.media);
  if (row.isOptimizing()) cancelOptimize(row.media, row.optimizeAttempt);
}

std::optional<QString> MediaOptimizer::convert(std::uint64_t media) {
  const auto answer = core_.ask(about<pb::ConvertMediaRequest>(media));
  // Nothing is answered both for an accepted convert and for a refusal without words here, so an
  // empty answer does not prove that it started.
  if (answer) return std::nullopt;
  if (answer.error().code == convertUnavailableCode) return "Converter unavailable";
  if (answer.error().code == diskSpaceCode) return "Not enough disk space";
  return std::nullopt;
}

void MediaOptimizer::keepAsIs(std::uint64_t media) {
  if (core_.ask(about<pb::KeepMediaAsIsRequest>(media))) announce("Kept as is");
}

void MediaOptimizer::useOriginal(std::uint64_t media) {
  const auto answer = core_.ask(about<pb::UseOriginalMediaRequest>(media));
  // Success says nothing, and of the refusals only the one for a file on air is announced.
  if (!answer && answer.error().code == onAirCode) announce(answer.error().message);
}

// The queue's one thread keeps the encodes in order, and lets a cancelled one clear its destination
// before another attempt writes there.
void MediaOptimizer::encode(std::uint64_t media, const pb::OptimizeMediaResponse& plan,
                            std::shared_ptr<VideoOptimizer::Job> job) {
  const std::uint32_t attempt = plan.attempt();
  // Captures by copy, the plan included, because the caller's plan is gone by the time the queue
  // gets here.
  const auto work = [=, this]() -> VideoOptimizer::Outcome {
    // A job cancelled while it waited ends here without calling the encoder.
    if (job->isCancelled()) return {VideoOptimizer::Outcome::Kind::cancelled};
    return encoder_(plan.source_path(), plan.destination_path(), targetOf(plan.target()), *job,
                    [&](double fraction) { postToMain(this, [=, this] { progress(media, attempt, fraction); }); });
  };
  encoding_.run(this, work, [=, this](const VideoOptimizer::Outcome& outcome) {
    // A cancelled attempt was already reported by cancelOptimize, so its outcome is dropped.
    if (!job->isCancelled()) finished(media, attempt, outcome);
  });
}

// Null unless the attempt matches too: progress posted by attempt 3 must not count for attempt 4
// of the same file.
MediaOptimizer::Job* MediaOptimizer::jobFor(std::uint64_t media, std::uint32_t attempt) {
  const auto found = jobs_.find(media);
  return found != jobs_.end() && found->second.attempt == attempt ? &found->second : nullptr;
}

// Each whole percentage is reported once, and the last one is left to the outcome.
void MediaOptimizer::progress(std::uint64_t media, std::uint32_t attempt, double fraction) {
  constexpr int complete = 100;
  Job* job = jobFor(media, attempt);
  const int percent = MediaRow::percent(static_cast<float>(fraction));
  // The count starts at 0, so the first report is 1 percent at the earliest. A repeated or lower
  // percentage is skipped.
  if (!job || percent >= complete || percent <= job->reportedPercent) return;
  job->reportedPercent = percent;
  OptimizeReport report = reportOf(media, attempt, OptimizeReport::OUTCOME_PROGRESS);
  report.set_progress(static_cast<float>(percent) / complete);
  // A lost progress report is not sent again; the next percentage makes up for it.
  std::ignore = core_.ask(report);
}

void MediaOptimizer::finished(std::uint64_t media, std::uint32_t attempt,
                              const VideoOptimizer::Outcome& outcome) {
  if (!jobFor(media, attempt)) return;
  // Taken out before the report, so the file no longer counts as running when the engine hears of
  // the outcome.
  const QString title = jobs_.extract(media).mapped().title;
  OptimizeReport report = reportOf(media, attempt, toWire(outcome.kind));
  report.set_failure(outcome.reason);
  const auto answer = core_.ask(report);
  if (!answer || report.outcome() != OptimizeReport::OUTCOME_DONE) return;
  // The engine can accept the report and still refuse the finished copy; its words then replace
  // the success toast.
  if (!answer->refusal().empty()) return announce(qs(answer->refusal()));
  announce(title.isEmpty() ? "Optimized" : title + " · optimized");
}

// Without a job, the engine still shows an attempt from before the application restarted.
void MediaOptimizer::cancelOptimize(std::uint64_t media, std::uint32_t attempt) {
  // Removing the entry first makes jobFor answer null for progress that is still on its way.
  if (const auto held = jobs_.extract(media)) {
    held.mapped().encode->cancel();
    // The attempt held here takes precedence over the one in the row passed in.
    attempt = held.mapped().attempt;
  } else if (attempt == 0) {
    // No job here and no attempt in the row: there is nothing to stop.
    return;
  }
  std::ignore = core_.ask(reportOf(media, attempt, OptimizeReport::OUTCOME_CANCELLED));
  announce(stoppedWords);
}

void MediaOptimizer::cancelConvert(std::uint64_t media) {
  // Announced only once the engine accepts, unlike a cancelled optimise, which is announced
  // whatever the answer.
  if (core_.ask(about<pb::CancelConvertRequest>(media))) announce(stoppedWords);
}

void MediaOptimizer::announce(const QString& sentence) const {
  if (toast) toast->show({.name = sentence});
}

}  // namespace qlm

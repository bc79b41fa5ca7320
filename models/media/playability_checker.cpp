/*
 * Takes the videos that the engine lists as pending, probes them on a work queue and reports each
 * outcome back. The engine's answer to that report, not the probe, settles the state that is
 * counted. A pass runs from check, through finish once per probe, to summarize when the last video
 * of an imported batch is done. Videos once taken up stay in attempted_, so overlapping passes
 * don't probe them twice.
 */
#include "models/media/playability_checker.h"

#include "models/chrome/toast_model.h"
#include "models/client/core_client.h"
#include "platform/strings.h"

namespace qlm {
namespace {

using Report = pb::ReportPlayabilityRequest;

Report reportOf(std::uint64_t media, Report::Outcome outcome) {
  Report report;
  report.set_media(media);
  report.set_outcome(outcome);
  return report;
}

Report reportOf(std::uint64_t media, const VideoPlayabilityProbe::Outcome& opened) {
  Report report = reportOf(media, opened ? Report::OUTCOME_OPENED : Report::OUTCOME_REFUSED);
  // A refusal carries its error and leaves the codec and size fields unset.
  if (!opened) {
    report.set_refusal(opened.error());
    return report;
  }
  report.set_codec(opened->codec);
  report.set_width(opened->width);
  report.set_height(opened->height);
  report.set_frame_rate(opened->frameRate);
  report.set_bit_depth(opened->bitDepth);
  return report;
}

}  // namespace

QString PlayabilityChecker::tally(std::size_t cantPlay, std::size_t mayStutter) {
  return joinNonEmpty({cantPlay > 0 ? qformat("{} can't play", cantPlay) : QString(),
                       mayStutter > 0 ? qformat("{} may stutter", mayStutter) : QString()});
}

void PlayabilityChecker::check(Pass pass) {
  const auto pending = core_.ask<pb::ListPlayabilityPendingRequest>();
  if (!pending) return;
  const auto batch = std::make_shared<Batch>(pass);
  for (const auto& video : pending->media()) {
    // The path is tested first, so a video without one isn't marked as attempted and a later pass
    // can still take it.
    if (video.path().empty() || !attempted_.insert(video.media()).second) continue;
    ++batch->left;
    ++unfinished_;
    std::ignore = core_.ask(reportOf(video.media(), Report::OUTCOME_CHECKING));
    probing_.run(
        this, [this, path = video.path()] { return probe_(path); },
        [this, batch, media = video.media()](const auto& outcome) { finish(media, *batch, outcome); });
  }
}

void PlayabilityChecker::finish(std::uint64_t media, Batch& batch,
                                const VideoPlayabilityProbe::Outcome& outcome) {
  --unfinished_;
  // Without an answer the video is in neither count, yet the batch still counts down.
  if (const auto stored = core_.ask(reportOf(media, outcome))) {
    const auto state = stored->playability().state();
    if (state == pb::MediaPlayability::STATE_CANT_PLAY) ++batch.cantPlay;
    if (state == pb::MediaPlayability::STATE_MAY_STUTTER) batch.stutters.push_back(media);
  }
  // A batch that took up no video never gets here, so it shows no summary.
  if (--batch.left == 0 && batch.pass == Pass::imported) summarize(batch);
}

void PlayabilityChecker::summarize(const Batch& batch) {
  if (!toast) return;
  // An empty name shows no toast.
  ToastModel::Message summary{.name = tally(batch.cantPlay, batch.stutters.size())};
  if (onOptimize && !batch.stutters.empty()) {
    // The action holds copies, since the batch is gone by the time the toast is used.
    summary.undo = [optimize = onOptimize, stutters = batch.stutters] { optimize(stutters); };
    summary.actionTitle = qformat("Optimize {}", batch.stutters.size());
  }
  toast->show(std::move(summary));
}

}  // namespace qlm

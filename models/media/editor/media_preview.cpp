/*
 * Works out what the preview says about the shown media: the callout for a file that plays badly,
 * the caption, the cover for each screen and the notice over the picture. It changes nothing; the
 * answers come from the model's published fields and the catalogue's row.
 */
#include "models/media/editor/media_preview.h"

#include <algorithm>

#include "models/media/editor/media_editor_model.h"
#include "platform/clock_text.h"

namespace qlm {
namespace {

constexpr auto keptLine = "Original kept";

QString kindWord(const MediaEditorModel& media) {
  if (media.isPicture()) return "Picture";
  // A kind that is neither picture nor audio, an unknown one included, is called a video.
  return media.isAudio() ? "Audio" : "Video";
}

std::optional<QString> stageTimeLeft(const MediaEditorModel& media) {
  if (!media.isClip() || media.durationNs() == 0) return std::nullopt;
  const std::uint64_t start = std::max(media.player.playheadNs(), media.inPointNs());
  // With trim points at 5 s and 20 s, a playhead at 12 s leaves 8 s and one at 2 s leaves 15 s.
  // Past the out point, the inner max gives 0 where the unsigned subtraction would wrap round.
  return clockText(std::max(start, media.outNs()) - start);
}

}  // namespace

// The first state that applies wins, so the order matters: a running or finished conversion is
// told before the file is called unplayable, and a finished or running copy before any warning of
// stutter.
std::optional<MediaPlayCallout> MediaPlayCallout::of(const MediaRow& file, bool canCopy, bool canReplace) {
  const int percent = file.optimizePercent();
  if (file.isConverting()) {
    return {{.heading = file.convertText(), .reason = "Plays when done", .phase = Phase::copying, .percent = percent}};
  }
  if (file.isConverted()) return {{.heading = "Converted", .reason = keptLine, .phase = Phase::copied}};
  if (file.cantPlay()) {
    // A failed conversion is the more useful reason and replaces the general one. Converting is
    // offered only if the caller can make copies; otherwise the same text stands as a plain
    // warning.
    return {{.heading = MediaRow::cantPlayHeading(),
             .reason = file.convertFailure.isEmpty() ? file.playReason : file.convertFailure,
             .phase = canCopy && file.offersConvert() ? Phase::offersConvert : Phase::warning,
             .offersReplace = canReplace}};
  }
  if (file.optimizeState == pb::MediaOptimize::STATE_OPTIMIZED) {
    return {{.heading = "Optimized", .reason = keptLine, .phase = Phase::copied}};
  }
  if (file.isOptimizing()) {
    return {{.heading = MediaRow::optimizingText(percent),
             .reason = "Original plays meanwhile",
             .phase = Phase::copying,
             .percent = percent}};
  }
  // A file that has reached this point and shows no sign of stuttering needs no callout.
  if (!file.showsMayStutter()) return std::nullopt;
  return {{.heading = MediaRow::mayStutterLabel,
           .reason = file.playReason,
           .phase = canCopy && file.offersOptimize() ? Phase::offersOptimize : Phase::warning,
           .offersReplace = canReplace}};
}

namespace MediaPreview {

SlideCaption caption(const MediaEditorModel& media) {
  const auto playsAs = media.playsAs();
  return {kindWord(media), playsAs ? "· " + titleOf(*playsAs).toLower() : QString()};
}

// A library file has no fit of its own and is shown whole.
MediaFit fit(const MediaEditorModel& media) { return media.fit->value_or(MediaFit::fit); }

MediaPreviewCover cover(const MediaEditorModel& media, pb::PreviewRole role) {
  using enum MediaPreviewCover::Kind;
  if (role == pb::PREVIEW_ROLE_STAGE) {
    // The stage gets the kind, title and time left in place of the picture; the time is missing
    // for anything but a video of known length.
    return {stage, kindWord(media).toUpper(), media.titleFieldText(), stageTimeLeft(media)};
  }
  return {media.playsAs() == MediaPlaysAs::behindTheWords ? words : none};
}

QString playNotice(const MediaEditorModel& media) {
  const auto& file = media.mediaRow();
  // Tested first, so a file still being checked is not called unplayable yet.
  if (file && file->isChecking()) return MediaRow::checkingLabel;
  return file && file->cantPlay() ? MediaRow::cantPlayHeading() : QString();
}

}  // namespace MediaPreview

}  // namespace qlm

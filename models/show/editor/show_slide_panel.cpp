// The slide panel: the slide's background and sound, their names, and tidying a placed slide.
#include <QFileInfo>

#include "models/media/media_row.h"
#include "models/show/editor/show_blocks.h"
#include "models/show/editor/show_editor_model.h"
#include "platform/strings.h"

namespace qlm {
namespace {

// "1:15", or "1:02:03" from an hour.
QString durationText(std::uint64_t ns) {
  // Part seconds are dropped. 3723 s gives 1 hour, 62 % 60 = 2 minutes and 3 seconds, so
  // "1:02:03"; 75.9 s gives "1:15".
  const std::uint64_t seconds = ns / 1'000'000'000;
  if (seconds < 3600) return qformat("{}:{:02}", seconds / 60, seconds % 60);
  return qformat("{}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

}  // namespace

// The title wins, then the file name without its last suffix, so "intro.final.mp4" reads
// "intro.final". "Media" is left for an item that has neither.
QString ShowBlocks::mediaName(const pb::MediaItem& item) {
  if (!item.title().empty()) return qs(item.title());
  const QString file = QFileInfo(MediaRow::displayName(qs(item.ref().path_hint()))).completeBaseName();
  return file.isEmpty() ? "Media" : file;
}

// A zero duration or a zero side counts as unknown and is left out, so a sound without dimensions
// shows its length alone and an item with neither gives an empty text.
QString ShowBlocks::mediaDetail(const pb::MediaItem& item) {
  QStringList parts;
  if (item.duration_ns() != 0) parts << durationText(item.duration_ns());
  if (item.has_dimensions() && item.dimensions().width() != 0 && item.dimensions().height() != 0)
    parts << QString("%1 × %2").arg(item.dimensions().width()).arg(item.dimensions().height());
  return parts.join(" · ");
}

std::optional<ShowBlockKind> ShowBlocks::blockKind(int slide, std::uint32_t element) const {
  const auto* blocks = editor_.slideBlocksAt(slide);
  if (!blocks) return std::nullopt;
  // The has_ tests matter: an absent block reads as element index 0 and would otherwise claim the
  // slide's first element.
  if (blocks->has_lower_third() && blocks->lower_third().element_index() == element)
    return ShowBlockKind::lowerThird;
  if (blocks->has_qr() && blocks->qr().element_index() == element) return ShowBlockKind::qr;
  if (blocks->has_countdown() && blocks->countdown().element_index() == element)
    return ShowBlockKind::countdown;
  return std::nullopt;
}

// Only these two blockers count as placed; a slide without block data doesn't. tidySlide relies on
// this to turn away other slides.
bool ShowBlocks::isPlacedSlide(int slide) const {
  const auto* blocks = editor_.slideBlocksAt(slide);
  return blocks && (blocks->blocker() == pb::RenderShowTextResponse::REASON_NOT_TEXT ||
                    blocks->blocker() == pb::RenderShowTextResponse::REASON_TWO_OF_A_KIND);
}

std::optional<ShowSlideMediaLine> ShowBlocks::backgroundLine(int slide) const {
  const auto* blocks = editor_.slideBlocksAt(slide);
  if (!blocks || !blocks->has_background()) return std::nullopt;
  const bool isVideo = isVideoBackground(*blocks);
  const pb::Element& element = blocks->background().element();
  // The media id sits in a different message for each kind, and reading the wrong one would give
  // 0, which means no media below.
  const std::uint64_t media = isVideo ? element.video().media() : element.image().media();
  if (media == 0) return std::nullopt;
  return ShowSlideMediaLine{media, mediaName(media), isVideo};
}

// Read from the stored slide rather than from its blocks, with a cue of 0 meaning no sound.
std::optional<ShowSlideMediaLine> ShowBlocks::soundLine(int slide) const {
  const auto* stored = editor_.storedSlide(slide);
  if (!stored || stored->audio_cue() == 0) return std::nullopt;
  return ShowSlideMediaLine{stored->audio_cue(), mediaName(stored->audio_cue()), false};
}

// Three answers: nothing without a video background, false for a video with no playback settings
// or a volume of 0, true for a volume above 0.
std::optional<bool> ShowBlocks::backgroundVideoSound(int slide) const {
  const auto* blocks = editor_.slideBlocksAt(slide);
  if (!blocks || !isVideoBackground(*blocks)) return std::nullopt;
  const auto& video = blocks->background().element().video();
  return video.has_playback() && video.playback().volume() > 0;
}

// Writes the opposite of what backgroundVideoSound reads, so a slide without a background video is
// left alone.
bool ShowBlocks::toggleBackgroundVideoSound(int slide) {
  const auto sound = backgroundVideoSound(slide);
  if (!sound) return false;
  return setBlock(slide, ShowBlockKind::background, "sound", *sound ? "off" : "on");
}

std::optional<pb::MediaItem> ShowBlocks::readMedia(std::uint64_t media) const {
  pb::GetMediaRequest request;
  request.set_media(media);
  // Straight to the engine: a name that can't be read is no news for the operator.
  try {
    const pb::Response response =
        editor_.core().call(editor_.core().numbered(pb::envelope(std::move(request))));
    // A refusal, an answer of another kind and an answer without an item all end the same way as a
    // CoreError: no item.
    if (response.status() != pb::Response::QLM_OK || !response.has_get_media() ||
        !response.get_media().has_media())
      return std::nullopt;
    return response.get_media().media();
  } catch (const CoreError&) {
    return std::nullopt;
  }
}

QString ShowBlocks::mediaName(std::uint64_t media) const {
  if (const auto known = mediaNames_.find(media); known != mediaNames_.end()) return known->second;
  const auto item = readMedia(media);
  if (!item) return "Media";
  return mediaNames_[media] = mediaName(*item);
}

// Not cached, unlike the name: each call asks the engine.
QString ShowBlocks::mediaDetail(std::uint64_t media) const {
  const auto item = readMedia(media);
  return item ? mediaDetail(*item) : QString();
}

// Sends the edit itself, so on success it also records the new revision and has the editor read
// again. A refusal for an invalid argument becomes its own outcome without reaching onRefusal;
// other refusals are passed there and count as failed.
ShowTidyOutcome ShowBlocks::tidySlide(int slide) {
  if (!isPlacedSlide(slide)) return ShowTidyOutcome::failed;
  pb::ApplyEditRequest request;
  *request.mutable_document() = editor_.showRef();
  request.add_ops()->mutable_tidy_boxes()->set_slide_index(std::uint32_t(slide));
  request.set_label(utf8(tidyTitle));
  const auto response = editor_.call(pb::envelope(std::move(request)));
  if (!response) return ShowTidyOutcome::failed;
  if (response->status() == pb::Response::QLM_OK && response->has_apply_edit()) {
    editor_.noteRevision(response->apply_edit().revision());
    editor_.reread();
    return ShowTidyOutcome::tidied;
  }
  // Merging its boxes would still not make a text slide: the panel says so itself.
  if (response->status() == pb::Response::QLM_ERR_INVALID_ARG) return ShowTidyOutcome::refused;
  if (editor_.onRefusal) editor_.onRefusal(CommandRefusal::inBand(*response));
  return ShowTidyOutcome::failed;
}

std::optional<ShowBlockSetting> ShowBlocks::blockSetting(int slide, ShowBlockKind kind,
                                                         const QString& setting) const {
  const auto* blocks = editor_.slideBlocksAt(slide);
  const auto shown = blocks ? row(kind, *blocks) : std::nullopt;
  // found points into shown, which ends with this method, so the setting is returned as a copy.
  const ShowBlockSetting* found = shown ? shown->setting(setting) : nullptr;
  return found ? std::optional(*found) : std::nullopt;
}

}  // namespace qlm

/*
 * Turns a catalogue message into a plain row of words and flags for display. The constructor
 * copies the general fields, reads playability and copy state for videos alone, and last derives
 * the status word from them. The predicates build on one another: `cantPlay` feeds
 * `needsAttention`, which feeds `isPlayable`, and the offers to convert or optimise rest on the
 * same tests, so a change to one reaches the others.
 */
#include "models/media/media_row.h"

#include <algorithm>

#include "platform/clock_text.h"
#include "platform/strings.h"
#include "platform/wording.h"

namespace qlm {
namespace {

using Optimize = pb::MediaOptimize;
using Playability = pb::MediaPlayability;

// A zero length becomes an empty string, which `detailOf` then leaves out of its joined text.
QString lengthText(std::uint64_t ns) { return ns == 0 ? QString() : clockText(ns); }

// The reason is kept only for the two states that need one. The clearance and the offer to convert
// count only for a refused file, so flags left on the message in another state have no effect.
void readPlayability(MediaRow& row, const Playability& playability) {
  const bool refused = playability.state() == Playability::STATE_CANT_PLAY;
  row.playState = playability.state();
  if (refused || row.playState == Playability::STATE_MAY_STUTTER) row.playReason = qs(playability.reason());
  row.stutterCleared = playability.stutter_cleared();
  row.cantPlayCleared = refused && playability.cant_play_cleared();
  row.convertible = refused && playability.convertible();
}

// Each state fills only the fields that belong to it, and the others keep their defaults. So
// `convertFailure` is set only when no copy exists or is being made, and `copyPath` only when a
// finished copy is in use.
void readOptimize(MediaRow& row, const Optimize& optimize) {
  row.optimizeState = optimize.state();
  row.optimizePurpose = optimize.purpose();
  switch (optimize.state()) {
    case Optimize::STATE_NONE: row.convertFailure = qs(optimize.failure()); break;
    case Optimize::STATE_OPTIMIZING:
      row.optimizeProgress = optimize.progress();
      row.optimizeAttempt = optimize.attempt();
      row.downloadingHelper = optimize.downloading_helper();
      break;
    case Optimize::STATE_OPTIMIZED:
      if (optimize.using_copy()) row.copyPath = qs(optimize.copy_path());
      break;
    default: break;
  }
}

}  // namespace

MediaRow::MediaRow(const pb::MediaItem& item)
    : media(item.id()),
      name(displayName(qs(item.ref().path_hint()))),
      pathHint(qs(item.ref().path_hint())),
      thumbnailPath(qs(item.thumbnail_path())),
      kind(item.kind()),
      detail(detailOf(item)),
      detailDuration(lengthText(item.duration_ns())),
      durationNs(item.duration_ns()),
      status(item.status()) {
  if (kind == pb::MediaItem::MEDIA_KIND_VIDEO) {
    readPlayability(*this, item.playability());
    readOptimize(*this, item.optimize());
  }
  // This must follow both readers, because `playWord` looks at the fields they set. A file whose
  // status is not OK shows that status instead, whatever its playability says.
  statusText = status == pb::MediaItem::MEDIA_STATUS_OK ? playWord() : statusTextOf(status);
}

QString MediaRow::cantPlayHeading() { return worded("Can't play on this Mac"); }

bool MediaRow::isChecking() const { return playState == Playability::STATE_CHECKING; }

// A refusal that was cleared no longer counts, so the file becomes playable again and loses its
// warning and its offer to convert.
bool MediaRow::cantPlay() const { return playState == Playability::STATE_CANT_PLAY && !cantPlayCleared; }

bool MediaRow::isPlayable() const { return !needsAttention() && !isChecking(); }

// Every status but OK counts, so a file whose hash is still pending is not playable either.
bool MediaRow::needsAttention() const { return status != pb::MediaItem::MEDIA_STATUS_OK || cantPlay(); }

bool MediaRow::showsCopyProgress() const { return optimizeState == Optimize::STATE_OPTIMIZING; }

// Covers every copy in progress whose purpose is not conversion, so exactly one of this and
// `isConverting` holds while a copy is being made.
bool MediaRow::isOptimizing() const { return showsCopyProgress() && !isConverting(); }

bool MediaRow::isConverting() const {
  return showsCopyProgress() && optimizePurpose == Optimize::PURPOSE_CONVERT;
}

bool MediaRow::isConverted() const {
  return optimizeState == Optimize::STATE_OPTIMIZED && optimizePurpose == Optimize::PURPOSE_CONVERT;
}

bool MediaRow::offersConvert() const { return cantPlay() && convertible && !isConverting(); }

// Hidden while the optimised copy is being made, since the progress text takes its place.
bool MediaRow::showsMayStutter() const {
  return playState == Playability::STATE_MAY_STUTTER && !stutterCleared && !isOptimizing();
}

// Offered only while there is neither a copy nor one under way; any other copy state withholds it.
bool MediaRow::offersOptimize() const {
  return showsMayStutter() &&
         (optimizeState == Optimize::STATE_UNSPECIFIED || optimizeState == Optimize::STATE_NONE);
}

// The percentage is left out while the helper is downloading.
QString MediaRow::convertText() const {
  return downloadingHelper ? downloadingConverterLabel : convertingText(optimizePercent());
}

// Progress is tested before trouble: a file being converted is usually still one that can't play,
// and would otherwise read "Can't play" instead of "Converting 40%".
QString MediaRow::playWord() const {
  if (isConverting()) return convertText();
  if (isOptimizing()) return optimizingText(optimizePercent());
  return isChecking() || cantPlay() || showsMayStutter() ? playText(playState) : QString();
}

QString MediaRow::kindLabel(pb::MediaItem::MediaKind kind) {
  switch (kind) {
    case pb::MediaItem::MEDIA_KIND_IMAGE: return "Still";
    case pb::MediaItem::MEDIA_KIND_VIDEO: return "Video";
    case pb::MediaItem::MEDIA_KIND_AUDIO: return "Audio";
    default: return "File";
  }
}

// Empty pieces are skipped, so "clips/intro/" gives "intro". A path of slashes alone, or an empty
// one, comes back unchanged.
QString MediaRow::displayName(const QString& path) {
  const QStringList pieces = path.split('/', Qt::SkipEmptyParts);
  return pieces.isEmpty() ? path : pieces.last();
}

QString MediaRow::detailOf(const pb::MediaItem& item) {
  const auto& size = item.dimensions();
  // Both sides must be known; a file with a length but no size shows the length alone.
  const bool hasSize = size.width() != 0 && size.height() != 0;
  return joinNonEmpty(
      {hasSize ? qformat("{}×{}", size.width(), size.height()) : QString(), lengthText(item.duration_ns())});
}

QString MediaRow::statusTextOf(pb::MediaItem::MediaStatus status) {
  switch (status) {
    case pb::MediaItem::MEDIA_STATUS_OK: return {};
    case pb::MediaItem::MEDIA_STATUS_HASH_PENDING: return "Hashing";
    case pb::MediaItem::MEDIA_STATUS_MISSING: return "Missing";
    default: return "Unknown";
  }
}

QString MediaRow::playText(Playability::State state) {
  switch (state) {
    case Playability::STATE_CHECKING: return checkingLabel;
    case Playability::STATE_CANT_PLAY: return cantPlayLabel;
    case Playability::STATE_MAY_STUTTER: return mayStutterLabel;
    default: return {};
  }
}

// Rounds down and stays within 0 to 100: 0.456 gives 45, 0.999 gives 99 and 1.2 gives 100. Zero, a
// negative number and NaN all fail the comparison and give 0.
int MediaRow::percent(float progress) {
  return progress > 0 ? static_cast<int>(std::min(progress, 1.0F) * 100) : 0;
}

QString MediaRow::optimizingText(int percent) { return qformat("{} {}%", optimizingLabel, percent); }

QString MediaRow::convertingText(int percent) { return qformat("{} {}%", convertingLabel, percent); }

}  // namespace qlm

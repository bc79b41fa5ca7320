/*
 * Runs every pick of media files through one path: the hold is checked before the picker is
 * called, then one request goes to the engine and its answer is read. The public methods differ
 * only in what they do with the result, which can hold media and a failure at once. Inserting into
 * the playlist is a second step, so files can reach the library and still not the playlist.
 */
#include "models/live/editing/service_media_import.h"

namespace qlm {

std::optional<QString> ServiceMediaImport::mediaImportHeld() const {
  if (!state_.isServiceOnWall()) return std::nullopt;
  return MediaImport::heldWhileLive;
}

std::optional<MediaImportResult> ServiceMediaImport::importPicked(const MediaFilePicking& picker, Hint hint) {
  if (const auto held = mediaImportHeld()) {
    editor_.editHint = held;
    return std::nullopt;
  }
  const auto request = MediaImport::request(picker());
  if (!request) return std::nullopt;
  // Cleared only once there is a request to send, so a pick that yields none leaves the older hint
  // standing.
  if (hint == Hint::clear) editor_.editHint = std::nullopt;

  const auto answer = requests_.ask(*request);
  if (!answer) return std::nullopt;
  MediaImportResult result = MediaImport::read(*request, *answer);
  if (!result.media.empty()) mediaImported.emit();
  return result;
}

std::optional<MediaImportResult> ServiceMediaImport::importMedia(const MediaFilePicking& picker) {
  return importPicked(picker, Hint::keep);
}

std::optional<std::vector<std::uint64_t>> ServiceMediaImport::importAndInsertMediaIds(
    const MediaFilePicking& picker) {
  if (!playlist_.isOpen()) return std::nullopt;
  const auto result = importPicked(picker, Hint::clear);
  if (!result) return std::nullopt;
  const bool inserted = editor_.addMediaFiles(result->media, selection_.insertionAfterSelection());
  // Only now, because the insert clears the hint.
  if (result->failure) editor_.editHint = result->failure;
  if (!inserted) return std::nullopt;
  return result->media;
}

std::optional<std::uint64_t> ServiceMediaImport::importReplacementMedia(const MediaFilePicking& picker) {
  const auto result = importPicked(picker, Hint::clear);
  if (!result) return std::nullopt;
  // With media 7 and 9 imported the answer is 7; a failure becomes the hint only when nothing came
  // in.
  if (!result->media.empty()) return result->media.front();
  editor_.editHint = result->failure;
  return std::nullopt;
}

}  // namespace qlm

/*
 * Builds an import request from picked paths, then matches the engine's answer to those paths by
 * their text. Successes become media ids and failures become one sentence, so a partly failed
 * import yields both.
 */
#include "models/media/media_import.h"

#include <map>
#include <string_view>

#include "models/media/media_row.h"
#include "platform/strings.h"

namespace qlm::MediaImport {

QStringList imageExtensions() { return {"png", "jpg", "jpeg", "gif", "webp", "bmp", "tif", "tiff", "heic"}; }

QStringList videoExtensions() {
  return {"mp4", "m4v", "mov", "mkv", "webm", "avi", "wmv", "mpg", "mpeg", "ogv"};
}

QStringList audioExtensions() {
  return {"mp3", "m4a", "aac", "wav", "aif", "aiff", "flac", "oga", "ogg", "wma", "mka"};
}

QStringList pickerExtensions() { return imageExtensions() + videoExtensions(); }

std::optional<pb::ImportMediaRequest> request(const QStringList& paths) {
  pb::ImportMediaRequest import;
  for (const QString& path : paths) {
    // Blank paths are dropped; the others go out untrimmed, since spaces can be part of a file
    // name.
    if (!path.trimmed().isEmpty()) import.add_source_paths(utf8(path));
  }
  if (import.source_paths().empty()) return std::nullopt;
  return import;
}

MediaImportResult read(const pb::ImportMediaRequest& sent, const pb::ImportMediaResponse& answer) {
  // The keys are views into the answer's strings, so the map must not outlive it. If a path is
  // answered twice, emplace keeps the first id.
  std::map<std::string_view, std::uint64_t> mediaByPath;
  for (const auto& imported : answer.imported())
    mediaByPath.emplace(imported.source_path(), imported.media());

  MediaImportResult result{.failure = failureSentence(answer.failures())};
  for (const std::string& path : sent.source_paths()) {
    const auto found = mediaByPath.find(path);
    // A path without an answer, or with id zero, is left out, so the result can be shorter than
    // the request.
    if (found != mediaByPath.end() && found->second != 0) result.media.push_back(found->second);
  }
  return result;
}

std::optional<QString> failureSentence(const google::protobuf::RepeatedPtrField<pb::RowFailure>& failures) {
  if (failures.empty()) return std::nullopt;
  QStringList files;
  for (const pb::RowFailure& failure : failures) {
    files << qformat("{} ({})", MediaRow::displayName(qs(failure.path())), why(failure.reason()));
  }
  // One file reads "Couldn't import a.mov (permission denied)."; two or more are counted first,
  // then listed.
  if (files.size() == 1) return qformat("Couldn't import {}.", files.front());
  return qformat("Couldn't import {} files: {}.", files.size(), files.join(", "));
}

QString why(pb::RowFailure::Reason reason) {
  switch (reason) {
    case pb::RowFailure::REASON_MISSING_FILE: return "the file isn't there";
    case pb::RowFailure::REASON_PERMISSION_DENIED: return "permission denied";
    case pb::RowFailure::REASON_CORRUPT: return "the file is damaged";
    case pb::RowFailure::REASON_NOT_MEDIA: return "not a picture, video or sound";
    // Also covers reasons that have no words of their own here.
    default: return "couldn't be read";
  }
}

}  // namespace qlm::MediaImport

// Turns picked files into an import request, and its answer into something to show. Pure.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/qlm-proto/messages.h"

namespace qlm {

// Asks the operator for files and answers their paths; none when cancelled.
using MediaFilePicking = std::function<QStringList()>;

struct MediaImportResult {
  // In the order of the request's paths.
  std::vector<std::uint64_t> media;
  // One sentence about every file that was not imported.
  std::optional<QString> failure;

  bool operator==(const MediaImportResult&) const = default;
};

namespace MediaImport {

inline const QString heldWhileLive = "Import media before going live.";

[[nodiscard]] QStringList imageExtensions();
[[nodiscard]] QStringList videoExtensions();
[[nodiscard]] QStringList audioExtensions();
// Pictures and videos.
[[nodiscard]] QStringList pickerExtensions();

// Nothing when every path is blank.
[[nodiscard]] std::optional<pb::ImportMediaRequest> request(const QStringList& paths);
[[nodiscard]] MediaImportResult read(const pb::ImportMediaRequest& sent,
                                     const pb::ImportMediaResponse& answer);
[[nodiscard]] std::optional<QString> failureSentence(
    const google::protobuf::RepeatedPtrField<pb::RowFailure>& failures);
[[nodiscard]] QString why(pb::RowFailure::Reason reason);

}  // namespace MediaImport

}  // namespace qlm

// Brings picked files into the library and the open playlist. Imports are held back while the service
// is on the wall; what went wrong is left in the editor's hint. Part of LiveModel; main thread only.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "models/live/editing/service_list_editor.h"
#include "models/media/media_import.h"

namespace qlm {

class ServiceMediaImport {
 public:
  ServiceMediaImport(const LiveRequests& requests, const LiveState& state, const OpenPlaylist& playlist,
                     const ServiceSelection& selection, ServiceListEditor& editor)
      : requests_(requests), state_(state), playlist_(playlist), selection_(selection), editor_(editor) {}

  // After an import that brought at least one file.
  Signal<> mediaImported;

  // Why no import can be made now.
  [[nodiscard]] std::optional<QString> mediaImportHeld() const;

  // Into the library only.
  std::optional<MediaImportResult> importMedia(const MediaFilePicking& picker);
  // After the selection, as one undo step. Answers the files only if they were inserted.
  std::optional<std::vector<std::uint64_t>> importAndInsertMediaIds(const MediaFilePicking& picker);
  bool importAndInsertMedia(const MediaFilePicking& picker) {
    return importAndInsertMediaIds(picker).has_value();
  }
  // Answers the file to pass on to `replaceMedia`.
  std::optional<std::uint64_t> importReplacementMedia(const MediaFilePicking& picker);

 private:
  enum class Hint : std::uint8_t { keep, clear };
  std::optional<MediaImportResult> importPicked(const MediaFilePicking& picker, Hint hint);

  const LiveRequests& requests_;
  const LiveState& state_;
  const OpenPlaylist& playlist_;
  const ServiceSelection& selection_;
  ServiceListEditor& editor_;
};

}  // namespace qlm

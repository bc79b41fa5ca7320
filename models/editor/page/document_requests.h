// Duplicating a document, moving it to the trash and taking that back, which are the same for songs,
// passages and shows. Main thread only.
#pragma once

#include <QObject>
#include <functional>
#include <optional>

#include "models/client/core_client.h"

namespace qlm {

class StatusStripModel;

namespace EditorPageDocumentRequests {

// Answers the copy.
std::optional<pb::DocumentRef> duplicate(CoreClient& core, const pb::DocumentRef& document,
                                         const RefusalHandler& onRefusal);
// The engine refuses while a playlist names the document.
bool moveToTrash(CoreClient& core, const pb::DocumentRef& document, const RefusalHandler& onRefusal);

}  // namespace EditorPageDocumentRequests

// Tells the status strip of a trashed document, with an Undo that lasts as long as this object.
class DocumentTrashUndo : public QObject {
 public:
  DocumentTrashUndo(CoreClient& core, StatusStripModel& strip) : core_(core), strip_(strip) {}

  std::function<void(const pb::DocumentRef&)> reopen;
  RefusalHandler onRefusal;

  void trashed(const pb::DocumentRef& document, const QString& title);
  bool restore(const pb::DocumentRef& document);

 private:
  CoreClient& core_;
  StatusStripModel& strip_;
};

}  // namespace qlm

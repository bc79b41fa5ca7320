/*
 * Sends the core requests that each name one document, and reduces the answers to a reference or a
 * yes or no. DocumentTrashUndo gives the status strip an action that leads back to restore.
 */
#include "models/editor/page/document_requests.h"

#include "models/chrome/status_strip_model.h"

namespace qlm {

namespace {

// Fits any request type with a document field; the answer's type follows from the request.
template <class Request>
auto askAbout(CoreClient& core, const pb::DocumentRef& document, const RefusalHandler& onRefusal) {
  Request request;
  *request.mutable_document() = document;
  return core.ask(std::move(request), onRefusal);
}

}  // namespace

std::optional<pb::DocumentRef> EditorPageDocumentRequests::duplicate(CoreClient& core,
                                                                     const pb::DocumentRef& document,
                                                                     const RefusalHandler& onRefusal) {
  const auto answer = askAbout<pb::DuplicateDocumentRequest>(core, document, onRefusal);
  // An answer that names no document counts as a failure, so callers never get an empty reference.
  if (!answer || answer->document().kind_case() == pb::DocumentRef::KIND_NOT_SET) return std::nullopt;
  return answer->document();
}

bool EditorPageDocumentRequests::moveToTrash(CoreClient& core, const pb::DocumentRef& document,
                                             const RefusalHandler& onRefusal) {
  return askAbout<pb::TrashDocumentRequest>(core, document, onRefusal).has_value();
}

void DocumentTrashUndo::trashed(const pb::DocumentRef& document, const QString& title) {
  // The action may run after this object is gone, so it holds a QPointer and its own copy of the
  // document.
  strip_.reportTrashed(title, [self = QPointer(this), document] {
    if (self) self->restore(document);
  });
}

bool DocumentTrashUndo::restore(const pb::DocumentRef& document) {
  if (!askAbout<pb::RestoreDocumentRequest>(core_, document, onRefusal)) return false;
  // Reached only once the core has restored the document; the callback is optional.
  if (reopen) reopen(document);
  return true;
}

}  // namespace qlm

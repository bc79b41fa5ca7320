// The documents whose edits have not reached their files, as they stood at one moment. A reader
// prefers these to the files, so that it sees what the operator sees. Taking one copies no document,
// and it needs no lock afterwards: any thread.
#pragma once

#include <map>

#include "core/qlm-store/open/document_key.h"

namespace qlm_store {

class Unsaved {
 public:
  // Adds a document, in place of any copy of it.
  void hold(edit::SharedDocument document) {
    const DocumentKey key = key_of(*document);
    documents_.insert_or_assign(key, std::move(document));
  }

  // Both are null when the file is up to date.
  edit::SharedDocument get(DocumentKey key) const {
    const auto found = documents_.find(key);
    return found == documents_.end() ? nullptr : found->second;
  }
  template <typename Kind>
  std::shared_ptr<const Kind> get(decltype(Kind::id) id) const {
    return edit::share_as<Kind>(get(key_of(id)));
  }

  const std::map<DocumentKey, edit::SharedDocument>& all() const { return documents_; }

 private:
  std::map<DocumentKey, edit::SharedDocument> documents_;
};

}  // namespace qlm_store

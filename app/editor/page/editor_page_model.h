// The document on an editor page and what its menu and keys do to it. The editor column has one, and
// so has each song window. Main thread only.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/editor/document_presenter.h"
#include "models/editor/page/editor_page_document.h"

namespace qlm {

class EditorPageModel {
 public:
  using Subject = std::shared_ptr<DocumentPresenter>;
  using DocumentAction = std::function<void(const pb::DocumentRef&, const QString& title)>;

  explicit EditorPageModel(Subject shown = {}) : subject(std::move(shown)) {}

  // Null for none.
  Published<Subject> subject;
  // Raised by one each time the operator asks for the page's further properties.
  Published<int> morePropertiesRequests;

  // The owner sets those that it supports; the menu offers only what can be done.
  std::function<void(std::uint64_t song)> openSongWindow;
  std::function<bool(const PlaylistMember&)> removeFromPlaylist;
  std::function<void(const pb::DocumentRef&)> openDocument;
  std::function<void()> closeDocument;
  // After the page has trashed its document and closed it.
  DocumentAction onTrashed;
  // Takes trashing over altogether.
  DocumentAction trashDocument;
  DocumentAction exportDocument;

  [[nodiscard]] EditorPageDocument* document() const { return subject() ? &subject()->document() : nullptr; }
  [[nodiscard]] bool managesDocument() const { return openDocument && closeDocument; }
  [[nodiscard]] std::vector<EditorPageMenuItem> menu() const;

  void perform(EditorPageMenuAction action);

 private:
  void trash(EditorPageDocument& shown);
};

}  // namespace qlm

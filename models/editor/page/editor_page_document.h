// The base of the song, passage and show editors: all that the chrome of an editor page needs of the
// document in it. Main thread only.
#pragma once

#include <QObject>
#include <cstdint>
#include <optional>
#include <vector>

#include "models/client/core_client.h"
#include "models/editor/page/focus_request.h"
#include "models/editor/page/page_values.h"
#include "models/editor/page/save_failure_banner.h"
#include "platform/published.h"

namespace qlm {

class EditorPageDocument : public QObject {
 public:
  // The label of the step that made a show with its first slide, which no page undoes.
  static inline const QString newShowLabel = "New show";

  RefusalHandler onRefusal;

  // The shell sets these two.
  Published<PlaylistTarget> playlistTarget;
  Published<ServiceMembership> playlistMembership;
  FocusRequest titleFocus;
  // These follow the engine, once the editor passes its events on.
  Published<SongUndoState> undoState;
  Published<pb::SaveState> saveState;
  Published<SaveFailureBanner> saveBanner;

  [[nodiscard]] EditorPageKind pageKind() const { return kind_; }
  [[nodiscard]] std::uint64_t pageId() const { return id_; }
  [[nodiscard]] EditorPageIdentity pageIdentity() const { return {EditorPageIdentity::Document{kind_, id_}}; }
  [[nodiscard]] PlaylistMember pageMember() const;
  [[nodiscard]] pb::DocumentRef pageDocument() const;
  // Whether the target playlist holds the document.
  [[nodiscard]] bool isInTargetPlaylist() const;
  [[nodiscard]] std::optional<QString> pageRemovesFrom() const;
  [[nodiscard]] std::vector<EditorPageMenuItem> pageMenu(EditorPageMenu::Abilities host) const;

  // What the document is called when it is trashed or exported.
  [[nodiscard]] virtual QString pageTitle() const = 0;
  [[nodiscard]] virtual EditorPageAddState pageAddState() const = 0;

  // Each answers whether it did anything; a refusal goes to `onRefusal`.
  virtual bool addToPlaylist() = 0;
  virtual bool undo() = 0;
  virtual bool redo() = 0;
  // Hides the banner and asks for the save again; the banner returns if that fails too.
  virtual void retrySave();
  virtual std::optional<pb::DocumentRef> duplicate();
  virtual bool moveToTrash();

 protected:
  // The kind is `song`, `passage` or `show`.
  EditorPageDocument(CoreClient& core, EditorPageKind kind, std::uint64_t id)
      : core_(core), kind_(kind), id_(id) {}

  [[nodiscard]] CoreClient& core() const { return core_; }
  // For a request that names nothing but the document.
  template <class Request>
  [[nodiscard]] auto askAboutDocument() const {
    Request request;
    *request.mutable_document() = pageDocument();
    return core_.ask(std::move(request), onRefusal);
  }
  // Reads the undo history and the save state, which `followHistory` then keeps up to date. Answers
  // whether the engine answered.
  bool refreshHistory();
  void followHistory(const pb::Event& event);
  void observeSaveState(pb::SaveState state, const QString& error = {});

 private:
  CoreClient& core_;
  const EditorPageKind kind_;
  const std::uint64_t id_;
};

}  // namespace qlm

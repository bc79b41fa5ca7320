// The one document that is open in the editor column, and where it was opened from. The column and
// the canvas show what this publishes. Part of the selection follower; main thread only.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/editor/document_presenter.h"
#include "models/editor/editor_origin.h"
#include "models/live/outline/nodes.h"
#include "platform/published.h"

namespace qlm {

class EditorSurfaceModel;
class LiveModel;

class InlineEditors final : public QObject {
 public:
  using Id = std::uint64_t;
  using Subject = std::shared_ptr<DocumentPresenter>;

  InlineEditors(LiveModel& live, EditorSurfaceModel& surface);

  // Each answers null when the document cannot be opened. An editor ends with its presenter.
  std::function<Subject(Id song, std::optional<int> arrangement)> makeSongEditor;
  // Playlist zero draws the passage in no playlist's theme.
  std::function<Subject(Id passage, Id themePlaylist)> makePassageEditor;
  std::function<Subject(Id show)> makeShowEditor;
  // Told when an editor opens on a show that should take the keyboard in its words.
  std::function<void(EditorPageDocument& show)> focusShowWords;

  // Null while the editor surface shows instead.
  Published<Subject> subject;
  Published<std::optional<EditorOrigin>> origin;

  [[nodiscard]] EditorPageDocument* document() const { return subject() ? &subject()->document() : nullptr; }
  [[nodiscard]] bool isShowing(const PlaylistMember& member) const;

  // Each answers whether that document is now open. One that was open already is left as it is,
  // and so is everything when the document cannot be opened.
  bool showSongInline(Id song, std::optional<int> arrangement = std::nullopt);
  bool showPassageInline(Id passage, Id themePlaylist = 0);
  // A show open already only asks for the words' focus again, when `focusWords`.
  bool showShowInline(Id show, bool focusWords = false);
  void closeInline();
  void resetOrigin();

 private:
  bool show(Subject next);
  void exchange(Subject next);
  void syncEditorPlaylistTarget() const;

  LiveModel& live_;
  EditorSurfaceModel& surface_;
  Id themePlaylist_ = 0;
};

}  // namespace qlm

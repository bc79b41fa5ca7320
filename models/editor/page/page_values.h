// The words in which an editor page and its chrome talk: what the page shows, its add control and
// its menu. Plain values; any thread.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "models/library/service_membership.h"

namespace qlm {

enum class EditorPageKind : std::uint8_t { song, passage, show, picture, video, audio };

[[nodiscard]] QString label(EditorPageKind kind);
[[nodiscard]] QString iconName(EditorPageKind kind);

// Tells pages apart: a new identity makes a new page, an equal one updates the page in place.
struct EditorPageIdentity {
  struct Document {
    EditorPageKind kind{};
    std::uint64_t id = 0;
    bool operator==(const Document&) const = default;
  };
  struct LibraryFile {
    std::uint64_t id = 0;
    bool operator==(const LibraryFile&) const = default;
  };
  struct PlaylistRow {
    int row = 0;
    std::uint64_t file = 0;
    bool operator==(const PlaylistRow&) const = default;
  };

  std::variant<Document, LibraryFile, PlaylistRow> shown = LibraryFile{0};

  bool operator==(const EditorPageIdentity&) const = default;
};

// The add-to-playlist control. As made by default it is not offered.
struct EditorPageAddState {
  enum class Kind : std::uint8_t { none, add, inPlaylist };

  [[nodiscard]] static EditorPageAddState add(QString title, std::optional<QString> refusal = std::nullopt);
  [[nodiscard]] static EditorPageAddState inPlaylist(const QString& name);
  // `hidden` says that the target holds the document already; `excluded` that it can never be added.
  [[nodiscard]] static EditorPageAddState derive(bool hidden, bool excluded, QString title,
                                                 std::optional<QString> refusal,
                                                 const PlaylistTarget& target);

  Kind kind = Kind::none;
  QString title;
  // Why the control cannot be pressed now.
  std::optional<QString> refusal;

  [[nodiscard]] bool isIn() const { return kind == Kind::inPlaylist; }
  bool operator==(const EditorPageAddState&) const = default;
};

// A document's undo history, as far as a menu shows it. Every kind of editor uses it.
struct SongUndoState {
  [[nodiscard]] static SongUndoState from(const pb::GetUndoStateResponse& answer);

  std::uint32_t undoDepth = 0;
  std::uint32_t redoDepth = 0;
  QString nextUndoLabel;
  QString nextRedoLabel;

  [[nodiscard]] bool canUndo() const { return undoDepth != 0; }
  [[nodiscard]] bool canRedo() const { return redoDepth != 0; }
  [[nodiscard]] QString undoTitle() const;
  [[nodiscard]] QString redoTitle() const;
  bool operator==(const SongUndoState&) const = default;
};

enum class EditorPageMenuAction : std::uint8_t {
  undo,
  redo,
  openInWindow,
  duplicate,
  removeFromPlaylist,
  moveToTrash,
  exportDocument,
};

struct EditorPageMenuItem {
  EditorPageMenuAction action{};
  QString title;
  // The caption of its key, or empty.
  QString chord;
  bool isEnabled = true;
  bool startsGroup = false;

  bool operator==(const EditorPageMenuItem&) const = default;
};

namespace EditorPageMenu {

// What the page's host is able to do.
struct Abilities {
  bool opensWindow = false;
  // It can show a duplicate and close a trashed page.
  bool managesDocument = false;
  bool exports = false;
};

inline const QString exportTitle = "Export…";
[[nodiscard]] QString removeTitle(const QString& playlist);

// The playlist to name in the remove item; none unless the target holds the member.
[[nodiscard]] std::optional<QString> removesFrom(const std::optional<PlaylistMember>& member,
                                                 const PlaylistTarget& target,
                                                 const ServiceMembership& membership);
// A page without an undo history, such as a media file's, is neither duplicated nor trashed here.
[[nodiscard]] std::vector<EditorPageMenuItem> items(const std::optional<SongUndoState>& undo, Abilities host,
                                                    const std::optional<QString>& removesFrom);

}  // namespace EditorPageMenu

}  // namespace qlm

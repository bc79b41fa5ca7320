/*
 * Turns a page's state into the plain values its chrome draws: names and icons, the add control
 * and the menu. Nothing here asks the engine or remembers anything; callers pass in the history,
 * the playlist target and its membership. `removesFrom` settles whether the target holds the
 * member, and its answer goes to `items`, which builds the menu from top to bottom.
 */
#include "models/editor/page/page_values.h"

#include <array>
#include <utility>

#include "platform/strings.h"
#include "platform/wording.h"

namespace qlm {

namespace {

struct KindNames {
  const char* label;
  const char* icon;
};

// Indexed by the value of `EditorPageKind` with no range check, so the entries must stay in the
// order of the enum, and a new kind needs an entry here.
constexpr std::array<KindNames, 6> kindNames{{{"Song", "song"},
                                              {"Passage", "passage"},
                                              {"Custom slides", "custom-slides"},
                                              {"Picture", "media-picture"},
                                              {"Video", "media-video"},
                                              {"Audio", "sound-on"}}};

// The step is named only while it can be taken, so a label left over at depth 0 does not show.
QString stepTitle(const QString& verb, bool isPossible, const QString& step) {
  return isPossible ? joinNonEmpty({verb, step}, " ") : verb;
}

}  // namespace

QString label(EditorPageKind kind) { return kindNames[std::to_underlying(kind)].label; }

QString iconName(EditorPageKind kind) { return kindNames[std::to_underlying(kind)].icon; }

EditorPageAddState EditorPageAddState::add(QString title, std::optional<QString> refusal) {
  return {Kind::add, std::move(title), std::move(refusal)};
}

EditorPageAddState EditorPageAddState::inPlaylist(const QString& name) {
  return {Kind::inPlaylist, "In " + name, qformat("Already in {}.", name)};
}

EditorPageAddState EditorPageAddState::derive(bool hidden, bool excluded, QString title,
                                              std::optional<QString> refusal, const PlaylistTarget& target) {
  // Exclusion is tested before membership, so an excluded page gets no control even if `hidden` is
  // set.
  if (excluded) return {};
  return hidden ? inPlaylist(target.displayName()) : add(std::move(title), std::move(refusal));
}

SongUndoState SongUndoState::from(const pb::GetUndoStateResponse& answer) {
  return {answer.undo_depth(), answer.redo_depth(), qs(answer.next_undo_label()),
          qs(answer.next_redo_label())};
}

QString SongUndoState::undoTitle() const { return stepTitle("Undo", canUndo(), nextUndoLabel); }

QString SongUndoState::redoTitle() const { return stepTitle("Redo", canRedo(), nextRedoLabel); }

QString EditorPageMenu::removeTitle(const QString& playlist) { return "Remove from " + playlist; }

std::optional<QString> EditorPageMenu::removesFrom(const std::optional<PlaylistMember>& member,
                                                   const PlaylistTarget& target,
                                                   const ServiceMembership& membership) {
  if (!member || !membership.hidesAddToPlaylist(*member, target)) return std::nullopt;
  return target.displayName();
}

std::vector<EditorPageMenuItem> EditorPageMenu::items(const std::optional<SongUndoState>& undo,
                                                      Abilities host,
                                                      const std::optional<QString>& removesFrom) {
  using Action = EditorPageMenuAction;
  std::vector<EditorPageMenuItem> menu;
  const auto append = [&menu](EditorPageMenuItem item, bool joinsPrevious = false) {
    // The first item never starts a group, so no separator can stand at the top, whichever items
    // are left out.
    item.startsGroup = !menu.empty() && !joinsPrevious;
    menu.push_back(std::move(item));
  };
  // Duplicate and Move to Trash need both a host that can follow up on them and a document with a
  // history.
  const bool manages = host.managesDocument && undo;

  if (undo) {
    append({Action::undo, undo->undoTitle(), worded("⌘Z"), undo->canUndo()});
    append({Action::redo, undo->redoTitle(), worded("⇧⌘Z"), undo->canRedo()}, true);
  }
  if (host.opensWindow) append({Action::openInWindow, "Open in its own window"});
  // Joins the window item if there is one, and otherwise starts the group itself.
  if (manages) append({Action::duplicate, "Duplicate"}, host.opensWindow);
  // With every ability and a playlist the groups are Undo and Redo; window, Duplicate and Export;
  // Remove; Trash. If the host opens windows but does not manage documents, Export starts a group
  // of its own.
  if (host.exports) append({Action::exportDocument, exportTitle}, manages);
  if (removesFrom) append({Action::removeFromPlaylist, removeTitle(*removesFrom)});
  if (manages) append({Action::moveToTrash, "Move to Trash", worded("⌘⌫")});
  return menu;
}

}  // namespace qlm

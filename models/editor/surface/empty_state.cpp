/*
 * Builds the start surface's texts whose wording turns on a playlist's name, a placeholder's hint,
 * a song's title or the selected act.
 */
#include "models/editor/surface/empty_state.h"

#include "models/live/outline/nodes.h"
#include "platform/strings.h"
#include "platform/wording.h"

namespace qlm::EmptyStateText {

QString askSubKey() { return worded("⌘V"); }

QString needsHeading(const QString& playlist) { return joinNonEmpty({"Needs attention", playlist}, " in "); }

QString shortcut(StartAct act, StartAct selected) {
  // Paste keeps its own key even while it is selected, so the return sign then stands beside no
  // act.
  if (act == StartAct::paste) return askSubKey();
  return act == selected ? "↵" : "";
}

QString placeholderNeed(const QString& hint) {
  // A hint of spaces alone counts as none.
  const QString name = hint.trimmed();
  return name.isEmpty() ? "A placeholder is still empty" : qformat("“{}” is still a placeholder", name);
}

QString ccliNeed(const QString& title) {
  return ServiceListItemNode::displayTitle(title, pb::ITEM_KIND_SONG) + " has no CCLI number";
}

}  // namespace qlm::EmptyStateText

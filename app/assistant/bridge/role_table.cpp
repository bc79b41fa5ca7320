/*
 * Maps the facts about one accessible object to the role an assistant reads, and tells window
 * chrome from content. Both functions depend on their argument alone. In roleFor the kit's own
 * kinds and panel roots are tested before Qt's role, and the parent's role settles the cases where
 * Qt's word is ambiguous.
 */
#include "app/assistant/bridge/role_table.h"

namespace qlm::assistant {
namespace {

using Role = QAccessible::Role;

bool inList(Role parent) { return parent == QAccessible::List; }

// A row takes its meaning from what holds it: the same Qt role is a list item in a list, a tree
// item in a tree and a row in a table.
pb::UiRole rowRole(Role parent) {
  if (parent == QAccessible::List) return pb::UI_ROLE_LISTITEM;
  if (parent == QAccessible::Tree) return pb::UI_ROLE_TREEITEM;
  if (parent == QAccessible::Table) return pb::UI_ROLE_ROW;
  return pb::UI_ROLE_OTHER;
}

}  // namespace

pb::UiRole roleFor(const UiAxFacts& facts) {
  using enum QAccessible::Role;
  using Kind = ui::AssistiveKind;
  // The order matters: a preview that also roots a panel is reported as a preview, and a panel
  // root is a panel whatever Qt calls it.
  if (facts.kind == Kind::preview) return pb::UI_ROLE_PREVIEW;
  if (facts.isPanelRoot || facts.kind == Kind::panelRoot) return pb::UI_ROLE_PANEL;
  const bool isSwitch = facts.kind == Kind::switchControl;
  switch (facts.role) {
    // A window attached to another has Window as its parent role too, so it reads as a panel
    // inside that window.
    case Window: return facts.parentRole == Window ? pb::UI_ROLE_PANEL : pb::UI_ROLE_WINDOW;
    case Dialog:
    case Pane:
    case AlertMessage: return pb::UI_ROLE_PANEL;
    case Grouping: return inList(facts.parentRole) ? pb::UI_ROLE_LISTITEM : pb::UI_ROLE_GROUP;
    case Splitter:
    case LayeredPane: return pb::UI_ROLE_GROUP;
    case ToolBar: return pb::UI_ROLE_TOOLBAR;
    case PageTabList: return pb::UI_ROLE_TABLIST;
    case PageTab: return pb::UI_ROLE_TAB;
    case RadioButton: return pb::UI_ROLE_RADIO;
    case List: return pb::UI_ROLE_LIST;
    case ListItem: return pb::UI_ROLE_LISTITEM;
    case Cell: return inList(facts.parentRole) ? pb::UI_ROLE_LISTITEM : pb::UI_ROLE_OTHER;
    case Row: return rowRole(facts.parentRole);
    case Table: return pb::UI_ROLE_TABLE;
    case Tree: return pb::UI_ROLE_TREE;
    case TreeItem: return pb::UI_ROLE_TREEITEM;
    // A switch may reach here as a button or as a check box, so both cases ask the kit's kind.
    case Button: return isSwitch ? pb::UI_ROLE_SWITCH : pb::UI_ROLE_BUTTON;
    case Link: return pb::UI_ROLE_LINK;
    case PopupMenu: return pb::UI_ROLE_MENU;
    case MenuItem: return pb::UI_ROLE_MENUITEM;
    case ButtonMenu:
    case ButtonDropDown: return pb::UI_ROLE_POPUP;
    case ComboBox: return pb::UI_ROLE_COMBOBOX;
    case EditableText: return facts.kind == Kind::searchBox ? pb::UI_ROLE_SEARCHBOX : pb::UI_ROLE_TEXTBOX;
    case CheckBox: return isSwitch ? pb::UI_ROLE_SWITCH : pb::UI_ROLE_CHECKBOX;
    case Slider: return pb::UI_ROLE_SLIDER;
    case SpinBox: return pb::UI_ROLE_STEPPER;
    case ProgressBar: return pb::UI_ROLE_PROGRESS;
    case Heading: return pb::UI_ROLE_HEADING;
    case StaticText: return pb::UI_ROLE_TEXT;
    case Graphic: return pb::UI_ROLE_IMAGE;
    // Scrolling counts just for roles with no case above: a Pane that scrolls is still a panel,
    // and a List is still a list.
    default: return facts.scrolls ? pb::UI_ROLE_SCROLLAREA : pb::UI_ROLE_OTHER;
  }
}

bool isChrome(const UiAxFacts& facts) {
  using enum QAccessible::Role;
  if (facts.role == TitleBar || facts.kind == ui::AssistiveKind::searchClear) return true;
  if (facts.identifier == highlightOverlayId) return true;
  switch (facts.role) {
    case ScrollBar:
    case ToolTip:
    case Grip:
    case MenuBar: return true;
    // The titles on a menu bar are chrome, while the items of an opened menu, whose parent is a
    // PopupMenu, are kept.
    case MenuItem: return facts.parentRole == MenuBar;
    default: return false;
  }
}

}  // namespace qlm::assistant

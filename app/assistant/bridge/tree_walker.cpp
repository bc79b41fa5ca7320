/*
 * Turns the accessible objects of the chosen windows into a protobuf tree, and keeps a table that
 * leads each token handed out back to its element. A snapshot empties the table, picks its windows
 * and walks them one by one; the recursive visit gathers an element's facts, decides whether to
 * pass through it, drop it or report it, and fills its node. The later lookups read that table,
 * and `current` gathers the same facts again with the parent role stored at the walk, so that a
 * role is judged on the same terms both times. Tokens therefore hold only until the next snapshot
 * of either kind.
 */
#include "app/assistant/bridge/tree_walker.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_set>

#include "app/kit/layout/scroll.h"
#include "app/kit/view/accessible_reading.h"
#include "models/assistant/ui_elements.h"

namespace qlm::assistant {
namespace {

// A visit ends below this depth, whatever the accessible graph looks like.
constexpr int deepestLevel = 63;
// How many levels of children the search for a row's first text looks through.
constexpr int firstTextLevels = 4;

// Roles that may borrow their label from the first text inside them when they have no accessible
// name.
bool isNamedByText(pb::UiRole role) {
  return role == pb::UI_ROLE_ROW || role == pb::UI_ROLE_TREEITEM || role == pb::UI_ROLE_LISTITEM;
}

// Only these roles report being disabled: a heading or a row answers false whatever its state
// says. `visit` and `current` both ask here, so the tree and a later check agree.
bool readsEnabled(pb::UiRole role) {
  switch (role) {
    case pb::UI_ROLE_TAB:
    case pb::UI_ROLE_BUTTON:
    case pb::UI_ROLE_LINK:
    case pb::UI_ROLE_MENUITEM:
    case pb::UI_ROLE_POPUP:
    case pb::UI_ROLE_COMBOBOX:
    case pb::UI_ROLE_TEXTBOX:
    case pb::UI_ROLE_SEARCHBOX:
    case pb::UI_ROLE_CHECKBOX:
    case pb::UI_ROLE_SWITCH:
    case pb::UI_ROLE_RADIO:
    case pb::UI_ROLE_SLIDER:
    case pb::UI_ROLE_STEPPER: return true;
    default: return false;
  }
}

// A painted part without an object passes null, which both casts turn into false.
bool scrolls(const QObject* object) {
  return dynamic_cast<const ui::Scroller*>(object) || qobject_cast<const QAbstractScrollArea*>(object);
}

bool isPanelRoot(const QString& id) {
  if (id.isEmpty()) return false;
  return std::ranges::any_of(QlmUiSurface::panelRoots, [&](const char* root) { return id == root; });
}

// The parent role comes from the caller and is not read from `node->parent()`: below a container
// that was left out, it is the role of the nearest ancestor that was not passed over.
UiAxFacts factsOf(QAccessibleInterface* node, QAccessible::Role parentRole) {
  const auto id = UiTreeWalker::identifierOf(node);
  return {.role = node->role(),
          .kind = ui::assistiveKindOf(node->object()),
          .parentRole = parentRole,
          .scrolls = scrolls(node->object()),
          .isPanelRoot = isPanelRoot(id),
          .identifier = id};
}

// Containers that say nothing of their own, such as the stacks that lay a view out, are left out
// and their children reported in their place.
bool isTransparent(QAccessibleInterface* node, const UiAxFacts& facts) {
  using enum QAccessible::Role;
  // Left out whatever their name or identifier; their children are still visited.
  if (facts.role == NoRole || facts.role == Separator) return true;
  // A cell inside a nameless grouping inside a row is left out too, since the grouping hands `Row`
  // on as the parent role.
  if (facts.role == Cell && facts.parentRole == Row) return true;
  // From here only groupings and clients can be left out; an element of another role is kept even
  // when it has no name.
  if (facts.role != Grouping && facts.role != Client) return false;
  const auto* object = node->object();
  // One of these is enough to keep the container, as dropping it would lose an identifier, a name,
  // a scrolling area, a document or a mirrored output.
  const bool saysSomething = !facts.identifier.isEmpty() || !node->text(QAccessible::Name).isEmpty() ||
                             facts.kind != ui::AssistiveKind::plain || facts.scrolls ||
                             ui::shownDocumentOf(object) || ui::mirroredOutputOf(object) != 0;
  return !saysSomething;
}

// Searches depth first in child order. `depth` is 0 for the node's own children and a level is
// entered only while `depth + 1` is below 4, so texts down to the fourth level are found. A text
// that is empty in both name and value does not end the search: the next sibling is tried.
QString firstText(QAccessibleInterface* node, int depth) {
  for (int index = 0, count = node->childCount(); index < count; ++index) {
    auto* child = node->child(index);
    if (!child) continue;
    QString found;
    if (child->role() == QAccessible::StaticText) {
      found = child->text(QAccessible::Name);
      if (found.isEmpty()) found = child->text(QAccessible::Value);
    } else if (depth + 1 < firstTextLevels) {
      found = firstText(child, depth + 1);
    }
    if (!found.isEmpty()) return found;
  }
  return {};
}

// Roles without a case leave both the value and its kind unset, so a reader can tell "no value"
// from an empty text.
void fillValue(QAccessibleInterface* node, pb::UiRole role, pb::UiNode& out) {
  switch (role) {
    case pb::UI_ROLE_POPUP:
    case pb::UI_ROLE_COMBOBOX:
    case pb::UI_ROLE_TEXTBOX:
    case pb::UI_ROLE_SEARCHBOX:
      out.set_value(node->text(QAccessible::Value).toStdString());
      out.set_value_kind(pb::UI_VALUE_KIND_TEXT);
      return;
    case pb::UI_ROLE_CHECKBOX:
    case pb::UI_ROLE_SWITCH: {
      const auto state = node->state();
      const auto said = node->text(QAccessible::Value);
      // Mixed is tested first and wins over a checked state; a state and text that match neither
      // line read as "off".
      const char* value = state.checkStateMixed || said == "mixed"  ? "mixed"
                          : state.checked || said == "on" || said == "1" ? "on"
                                                                          : "off";
      out.set_value(value);
      out.set_value_kind(pb::UI_VALUE_KIND_TOGGLE);
      return;
    }
    case pb::UI_ROLE_SLIDER:
    case pb::UI_ROLE_STEPPER:
    case pb::UI_ROLE_PROGRESS:
      // Without a finite number neither field is set, so the number kind never comes with an empty
      // value.
      if (const auto number = UiTreeWalker::numberOf(node)) {
        out.set_value(UiTreeWalker::decimal(*number).toStdString());
        out.set_value_kind(pb::UI_VALUE_KIND_NUMBER);
      }
      return;
    default: return;
  }
}

// The document's kind doubles as the field number in the protobuf message, so the two numberings
// must stay in step.
void fillDocument(const QObject* object, pb::UiNode& out) {
  const auto shown = ui::shownDocumentOf(object);
  if (!shown) return;
  // Asking for the mutable message already makes it present, which is why the branch without a
  // fitting uint64 field has to clear it again.
  auto* document = out.mutable_document();
  const auto* field = document->GetDescriptor()->FindFieldByNumber(shown->kind);
  if (field && field->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_UINT64) {
    document->GetReflection()->SetUInt64(document, field, shown->id);
  } else {
    out.clear_document();
  }
}

// In screen coordinates, the same space as the accessible frames that are set against it.
QRectF areaOf(const QWidget* window) { return {QPointF(window->mapToGlobal(QPoint())), QSizeF(window->size())}; }

// Moves a screen frame to the window's own origin: with the window at x 100, a frame at x 130
// becomes 30 and one at x 80 becomes -20.
pb::UiRect frameIn(const QRect& frame, const QRectF& area) {
  pb::UiRect out;
  out.set_x(frame.x() - area.x());
  out.set_y(frame.y() - area.y());
  out.set_width(frame.width());
  out.set_height(frame.height());
  return out;
}

// The state is believed first. Failing that, an element that is itself a widget counts when it is
// the walked window's focus widget and holds the keyboard; a painted part has only its state to go
// by.
bool isFocused(QAccessibleInterface* node, const QAccessible::State& state, const QWidget* walked) {
  if (state.focused) return true;
  auto* widget = qobject_cast<QWidget*>(node->object());
  return widget && walked && walked->focusWidget() == widget && widget->hasFocus();
}

}  // namespace

// What one window's walk shares. `reported` and `area` stay those of the window asked about, while
// `walked` moves on to each attached window, so all frames keep one origin. `visited` spans them
// all and ends cycles and second visits.
struct UiTreeWalker::Walk {
  QWidget* reported = nullptr;
  QWidget* walked = nullptr;
  QRectF area;
  std::unordered_set<QAccessibleInterface*> visited;
};

UiTreeWalker::UiTreeWalker(WindowList windows) : windows_(std::move(windows)) {}

std::vector<QWidget*> UiTreeWalker::appWindows() {
  std::vector<QWidget*> shown, minimised;
  auto* active = QApplication::activeWindow();
  // A window with a parent widget is passed over here, because `attached` finds it for the window
  // it belongs to. The active window is taken first and turns up again among the top-level
  // widgets, hence the search for duplicates.
  const auto take = [&](QWidget* window) {
    if (!window || window->parentWidget() || !isReported(window)) return;
    auto& list = window->isMinimized() ? minimised : shown;
    if (std::ranges::find(list, window) == list.end()) list.push_back(window);
  };
  take(active ? active->window() : nullptr);
  for (auto* window : QApplication::topLevelWidgets()) take(window);
  shown.insert(shown.end(), minimised.begin(), minimised.end());
  return shown;
}

bool UiTreeWalker::isReported(const QWidget* window) {
  if (!window || !window->isWindow()) return false;
  const auto type = window->windowType();
  if (type == Qt::ToolTip || type == Qt::Desktop) return false;
  // The highlight is recognised by its object name and kept out, so that it is not reported as a
  // window of the application.
  if (window->objectName() == highlightOverlayId) return false;
  return window->isVisible() || window->isMinimized();
}

// Belonging is judged by the window of the direct parent widget. The active popup is put first,
// ahead of the order of the top-level widgets.
std::vector<QWidget*> UiTreeWalker::attached(const QWidget* window) {
  std::vector<QWidget*> found;
  auto* popup = QApplication::activePopupWidget();
  const auto belongs = [window](const QWidget* other) {
    return other && other != window && other->isWindow() && other->parentWidget() &&
           other->parentWidget()->window() == window && isReported(other);
  };
  if (belongs(popup)) found.push_back(popup);
  for (auto* other : QApplication::topLevelWidgets()) {
    if (belongs(other) && std::ranges::find(found, other) == found.end()) found.push_back(other);
  }
  return found;
}

// When none of the windows is active, as while another application is in front, the first in the
// list stands in; an empty list gives null.
QWidget* UiTreeWalker::key(const std::vector<QWidget*>& windows) {
  const auto found = std::ranges::find_if(windows, [](const QWidget* window) { return window->isActiveWindow(); });
  if (found != windows.end()) return *found;
  return windows.empty() ? nullptr : windows.front();
}

QString UiTreeWalker::surfaceOf(const QWidget* window) {
  const auto name = window ? window->objectName() : QString();
  const bool known = std::ranges::any_of(QlmUiSurface::windowIds, [&](const char* id) { return name == id; });
  return known ? name : QStringLiteral("unknown");
}

// An object with an empty name gives an empty identifier; the text role is asked only when there
// is no object at all.
QString UiTreeWalker::identifierOf(QAccessibleInterface* node) {
  if (!node) return {};
  return node->object() ? node->object()->objectName() : node->text(ui::identifierText);
}

// The fallbacks run in order, each only while the label is still empty, and depend on the role, so
// the role must be settled before this is called.
QString UiTreeWalker::labelOf(QAccessibleInterface* node, pb::UiRole role) {
  auto label = node->text(QAccessible::Name);
  if (label.isEmpty() && (role == pb::UI_ROLE_HEADING || role == pb::UI_ROLE_TEXT))
    label = node->text(QAccessible::Value);
  if (label.isEmpty() && isNamedByText(role)) label = firstText(node, 0);
  return label;
}

// Starts at the node itself and climbs its parents. The bound of 64 nodes ends the climb even if
// the parents form a loop.
QWidget* UiTreeWalker::hostOf(QAccessibleInterface* node) {
  for (int hops = 0; node && hops <= deepestLevel; node = node->parent(), ++hops) {
    if (auto* widget = qobject_cast<QWidget*>(node->object())) return widget;
  }
  return nullptr;
}

std::optional<double> UiTreeWalker::numberOf(QAccessibleInterface* node) {
  if (auto* value = node->valueInterface()) {
    bool isNumber = false;
    const double number = value->currentValue().toDouble(&isNumber);
    if (isNumber && std::isfinite(number)) return number;
  }
  bool isNumber = false;
  const double number = node->text(QAccessible::Value).trimmed().toDouble(&isNumber);
  return isNumber && std::isfinite(number) ? std::optional(number) : std::nullopt;
}

// 3.0 gives "3" and 0.1 gives "0.1". The bound on the size is tested before the cast, so the value
// fits a qint64.
QString UiTreeWalker::decimal(double value) {
  if (std::isfinite(value) && std::abs(value) < 1e15 && value == std::trunc(value))
    return QString::number(static_cast<qint64>(value));
  char text[32];
  const auto written = std::to_chars(std::begin(text), std::end(text), value);
  // `to_chars` writes no terminating zero, so the length is passed along.
  return QString::fromLatin1(text, written.ptr - text);
}

bool UiTreeWalker::isKebab(const QString& text) {
  // Words of small letters and digits, joined by single hyphens.
  if (text.isEmpty() || text.front() == u'-' || text.back() == u'-') return false;
  QChar previous;
  for (const QChar each : text) {
    const char16_t code = each.unicode();
    const bool isWordChar = (code >= u'a' && code <= u'z') || (code >= u'0' && code <= u'9');
    // A hyphen is refused only after another one: "go-live" passes, "go--live" fails at its second
    // hyphen, "Go" at its capital.
    if (!isWordChar && (code != u'-' || previous == u'-')) return false;
    previous = each;
  }
  return true;
}

bool UiTreeWalker::isOutside(const QRectF& frame, const QRectF& clip) {
  // An empty clip shows nothing, so everything is outside it. This is what a scrolling area that
  // lies wholly out of view leaves for its children.
  if (clip.isNull() || clip.isEmpty()) return true;
  return frame.right() <= clip.left() || frame.left() >= clip.right() || frame.bottom() <= clip.top() ||
         frame.top() >= clip.bottom();
}

pb::UiTree UiTreeWalker::snapshot(const pb::UiTreeQuery& query) {
  pb::UiTree tree;
  snapshot(query, tree);
  return tree;
}

void UiTreeWalker::snapshot(const pb::UiTreeQuery& query, pb::UiTree& tree) {
  // Lives to the end of the function, so the whole walk happens under this one reading.
  const ui::AccessibleReading reading;
  tree.Clear();
  // Ends every token of the tree before.
  table_.clear();
  const auto windows = windows_();
  std::vector<QWidget*> chosen;
  if (query.windows() == pb::UI_WINDOWS_ALL) {
    chosen = windows;
  } else if (query.windows() == pb::UI_WINDOWS_SURFACE) {
    const auto wanted = QString::fromStdString(query.surface());
    // The first match in list order is taken, and no match leaves the tree empty. Asking for
    // "unknown" finds the first window whose name is not a listed surface.
    const auto found = std::ranges::find_if(windows, [&](const QWidget* window) { return surfaceOf(window) == wanted; });
    if (found != windows.end()) chosen.push_back(*found);
  } else if (auto* window = key(windows)) {
    chosen.push_back(window);
  }
  for (auto* window : chosen) walkWindow(window, *tree.add_windows());
}

pb::UiTree UiTreeWalker::snapshotOf(QWidget* window) {
  const ui::AccessibleReading reading;
  // Taking the tree of one window also ends the tokens of the last full snapshot, even when the
  // window is null.
  table_.clear();
  pb::UiTree tree;
  if (window) walkWindow(window, *tree.add_windows());
  return tree;
}

std::uint64_t UiTreeWalker::nextTokenFor(Entry entry) {
  // The counter is not set back when the table is emptied, so an old token finds nothing instead
  // of another element. The first token is 1; 0 is not handed out.
  const auto token = ++nextToken_;
  table_.emplace(token, std::move(entry));
  return token;
}

void UiTreeWalker::walkWindow(QWidget* window, pb::UiWindow& out) {
  auto* face = QAccessible::queryAccessibleInterface(window);
  // A window without an accessible interface still gets a token, so `windowFor` can resolve it,
  // and is reported with its fields but no children.
  out.set_token(nextTokenFor({.id = face ? QAccessible::uniqueId(face) : 0, .window = window}));
  out.set_surface(surfaceOf(window).toStdString());
  out.set_title(window->windowTitle().toStdString());
  out.set_width(window->width());
  out.set_height(window->height());
  out.set_key(window->isActiveWindow());
  out.set_minimised(window->isMinimized());
  // The function can be replaced from outside, and calling an empty one would throw, so it is
  // tested first.
  out.set_highlight_showing(highlightedWindow && highlightedWindow() == window);
  if (!face) return;

  Walk walk{.reported = window, .walked = window, .area = areaOf(window)};
  for (int index = 0, count = face->childCount(); index < count; ++index)
    visit(face->child(index), QAccessible::Window, walk.area, 0, walk, *out.mutable_children());

  // The windows that belong to this one come after its own elements, each as a panel.
  for (auto* other : attached(window)) {
    auto* otherFace = QAccessible::queryAccessibleInterface(other);
    // Skips a window that the walk has already come across as an accessible child, which would
    // otherwise be reported twice.
    if (!otherFace || walk.visited.contains(otherFace)) continue;
    walk.visited.insert(otherFace);
    // From here on the elements found take this window as their home, and focus is judged against
    // it.
    walk.walked = other;
    auto& node = *out.add_children();
    node.set_token(nextTokenFor({.id = QAccessible::uniqueId(otherFace),
                                 .window = window,
                                 .home = other,
                                 .host = other,
                                 .hadHost = true,
                                 .parentRole = QAccessible::Window}));
    const UiAxFacts facts{.role = QAccessible::Window, .parentRole = QAccessible::Window,
                          .identifier = other->objectName()};
    node.set_role(roleFor(facts));
    if (isKebab(facts.identifier)) node.set_id(facts.identifier.toStdString());
    auto label = otherFace->text(QAccessible::Name);
    node.set_label((label.isEmpty() ? other->windowTitle() : label).toStdString());
    const QRect frame(other->mapToGlobal(QPoint()), other->size());
    *node.mutable_frame() = frameIn(frame, walk.area);
    node.set_focused(other->isActiveWindow());
    // The clip starts afresh from the attached window's own frame: in a popup that reaches past
    // the reported window's edge, the items out there are not offscreen.
    const QRectF clip(frame);
    for (int index = 0, count = otherFace->childCount(); index < count; ++index)
      visit(otherFace->child(index), otherFace->role(), clip, 1, walk, *node.mutable_children());
  }
}

void UiTreeWalker::visit(QAccessibleInterface* node, QAccessible::Role parentRole, QRectF clip, int depth,
                         Walk& walk, google::protobuf::RepeatedPtrField<pb::UiNode>& into) {
  if (!node || depth > deepestLevel || !node->isValid()) return;
  // Entered in the set before anything else is decided, so an element that is left out or dropped
  // is not visited again either.
  if (!walk.visited.insert(node).second) return;
  const auto state = node->state();
  if (state.invisible) return;
  const auto facts = factsOf(node, parentRole);
  const auto visitChildren = [&](QAccessible::Role role, const QRectF& within,
                                 google::protobuf::RepeatedPtrField<pb::UiNode>& list) {
    for (int index = 0, count = node->childCount(); index < count; ++index)
      visit(node->child(index), role, within, depth + 1, walk, list);
  };
  // The children go into the same list with the same parent role and clip, as if the container
  // were not there, but each still counts one level deeper. An element dropped as chrome on the
  // next line takes everything below it along.
  if (isTransparent(node, facts)) return visitChildren(parentRole, clip, into);
  if (isChrome(facts)) return;

  const auto role = roleFor(facts);
  auto* host = hostOf(node);
  auto& out = *into.Add();
  // `hadHost` is kept beside the host because the host pointer turns null when its widget dies,
  // which would then look like an element that never had one. `home` stays null for elements of
  // the reported window itself.
  out.set_token(nextTokenFor({.id = QAccessible::uniqueId(node),
                              .window = walk.reported,
                              .home = walk.walked != walk.reported ? walk.walked : nullptr,
                              .host = host,
                              .hadHost = host != nullptr,
                              .parentRole = parentRole}));
  out.set_role(role);
  if (isKebab(facts.identifier)) out.set_id(facts.identifier.toStdString());
  out.set_label(labelOf(node, role).toStdString());
  fillValue(node, role, out);
  const auto frame = node->rect();
  // Without a valid frame, neither the frame nor the offscreen mark is set.
  if (frame.isValid()) {
    *out.mutable_frame() = frameIn(frame, walk.area);
    out.set_offscreen(isOutside(QRectF(frame), clip));
  }
  // Tabs and radio buttons may tell that they are chosen through the checked state, so for them it
  // counts as selected.
  out.set_selected(state.selected ||
                   ((role == pb::UI_ROLE_TAB || role == pb::UI_ROLE_RADIO) && state.checked));
  out.set_disabled(readsEnabled(role) && state.disabled);
  out.set_focused(isFocused(node, state, walk.walked));
  if (state.expandable) out.set_disclosure(state.expanded ? pb::UI_DISCLOSURE_EXPANDED : pb::UI_DISCLOSURE_COLLAPSED);
  out.set_mirrors(ui::mirroredOutputOf(node->object()));
  fillDocument(node->object(), out);

  // Only scrolling elements narrow the clip. With a window 0 to 600 high and a scrolling area from
  // 100 to 400, a row at 450 is offscreen although it lies within the window.
  const auto within = facts.scrolls && frame.isValid() ? clip.intersected(QRectF(frame)) : clip;
  visitChildren(facts.role, within, *out.mutable_children());
}

std::optional<UiCurrent> UiTreeWalker::current(std::uint64_t token) const {
  const auto found = table_.find(token);
  if (found == table_.end()) return std::nullopt;
  const auto& entry = found->second;
  // Looked up by id and not by a kept pointer, since the element may have gone since the walk.
  auto* node = QAccessible::accessibleInterface(entry.id);
  if (!node || !node->isValid() || !entry.window) return std::nullopt;
  // A host that died, was hidden or moved to another window ends the token. An element that had no
  // host at the walk skips this test.
  if (entry.hadHost) {
    const QWidget* home = entry.home ? entry.home.data() : entry.window.data();
    if (!entry.host || entry.host->window() != home || !entry.host->isVisible()) return std::nullopt;
  }
  if (node->state().invisible) return std::nullopt;
  const auto facts = factsOf(node, entry.parentRole);
  // The attached window itself is answered as a panel. The second half of the test matters: a
  // painted part has no object and may have no home, and two nulls would otherwise compare equal.
  const auto role = node->object() == entry.home.data() && entry.home ? pb::UI_ROLE_PANEL : roleFor(facts);
  // The identifier and label are those of this moment and are not compared with what the tree
  // reported.
  return UiCurrent{.element = node,
                   .role = role,
                   .id = isKebab(facts.identifier) ? facts.identifier : QString(),
                   .label = labelOf(node, role),
                   .disabled = readsEnabled(role) && node->state().disabled};
}

QWidget* UiTreeWalker::windowFor(std::uint64_t token) const {
  const auto found = table_.find(token);
  return found == table_.end() ? nullptr : found->second.window.data();
}

QAccessibleInterface* UiTreeWalker::elementFor(std::uint64_t token) const {
  const auto found = table_.find(token);
  if (found == table_.end()) return nullptr;
  auto* node = QAccessible::accessibleInterface(found->second.id);
  return node && node->isValid() ? node : nullptr;
}

QWidget* UiTreeWalker::hostFor(std::uint64_t token) const {
  const auto found = table_.find(token);
  return found == table_.end() ? nullptr : found->second.host.data();
}

// Asks the window list anew and compares addresses only.
bool UiTreeWalker::isOpen(const QWidget* window) const {
  if (!window) return false;
  const auto windows = windows_();
  return std::ranges::find(windows, window) != windows.end();
}

QWidget* UiTreeWalker::keyWindow() const { return key(windows_()); }

}  // namespace qlm::assistant

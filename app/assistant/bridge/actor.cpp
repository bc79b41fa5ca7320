/*
 * Carries out one requested action on one element through its accessibility interface, with the
 * kit's and Qt's widgets as a second way in. act first checks that the token still leads to the
 * element the query describes, then brings it into view and hands over to the function for the
 * action. In an Outcome an empty optional means done and a value is the refusal to send back, so a
 * test like if (press(element)) is true on failure. perform flushes the watches after an action,
 * and later reads of the element depend on that.
 */
#include "app/assistant/bridge/actor.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <cmath>

#include "app/kit/controls/field.h"
#include "app/kit/layout/scroll.h"
#include "app/kit/popups/popover.h"
#include "platform/watch.h"
#include "platform/wording.h"

namespace qlm::assistant {
namespace {

// Stepping a stepper towards a number ends after this many steps, landed or not.
constexpr int mostSteps = 10000;

using Outcome = std::optional<UiRefusal>;

QString quoted(const QString& text) { return '"' + text + '"'; }

QString nameOf(const UiCurrent& element) {
  return element.label.isEmpty() ? QStringLiteral("That element") : quoted(element.label);
}

// The verb finishes the sentence: the label Volume with be set gives "Volume" cannot be set.
UiRefusal cannot(const UiCurrent& element, const QString& verb) {
  return refusal(pb::UI_FAILURE_REASON_NOT_ACTIONABLE, nameOf(element) + " cannot " + verb + '.');
}

QStringList actionsOf(QAccessibleInterface* node) {
  auto* actions = node->actionInterface();
  return actions ? actions->actionNames() : QStringList();
}

// Performs the action and lets the views catch up with what it changed, so that what they say
// next is its outcome.
bool perform(QAccessibleInterface* node, const QString& action) {
  // This test also proves that the action interface exists, which the next line relies on. A true
  // result means that the action was offered and called, since doAction itself returns nothing.
  if (!actionsOf(node).contains(action)) return false;
  node->actionInterface()->doAction(action);
  flushWatches();
  return true;
}

bool isToggle(pb::UiRole role) { return role == pb::UI_ROLE_CHECKBOX || role == pb::UI_ROLE_SWITCH; }
bool isNumber(pb::UiRole role) { return role == pb::UI_ROLE_SLIDER || role == pb::UI_ROLE_STEPPER; }
// The role is only the first test: type also wants a kit field or an editable interface, so a
// combo box with neither is refused.
bool isTypable(pb::UiRole role) {
  return role == pb::UI_ROLE_TEXTBOX || role == pb::UI_ROLE_SEARCHBOX || role == pb::UI_ROLE_COMBOBOX;
}

// The kit's field whose text widget this is.
ui::FieldElement* fieldOf(QWidget* host) {
  auto* field = host ? ui::enclosing<ui::FieldElement>(host) : nullptr;
  return field && field->control() == host ? field : nullptr;
}

bool isOn(QAccessibleInterface* node) {
  // Either the checked state or a value of on or 1 counts, so an unchecked node whose value is 1
  // is on.
  const auto state = node->state();
  const auto said = node->text(QAccessible::Value);
  return state.checked || said == "on" || said == "1";
}

Outcome scrollIntoView(const UiCurrent& element, QWidget* host) {
  if (perform(element.element, ui::revealAction)) return std::nullopt;
  if (!host || !host->window() || !element.element->rect().isValid())
    return refusal(pb::UI_FAILURE_REASON_NOT_ACTIONABLE, nameOf(element) + " can't be scrolled into view.");
  // The accessible rect is in screen coordinates and has to be made relative to host. With the
  // host's corner at 100, 50 on screen, an element at 140, 90 becomes 40, 40.
  const QRect frame(host->mapFromGlobal(element.element->rect().topLeft()), element.element->rect().size());
  ui::revealInScrollers(host, frame);
  return std::nullopt;
}

Outcome press(const UiCurrent& element) {
  // Tried in this order up to the first one offered, so an element that can be both pressed and
  // toggled is not flipped twice.
  const auto actions = actionsOf(element.element);
  for (const auto& action : {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction(),
                             QAccessibleActionInterface::showMenuAction()}) {
    if (actions.contains(action) && perform(element.element, action)) return std::nullopt;
  }
  return cannot(element, "be pressed");
}

Outcome focus(const UiCurrent& element, QWidget* host) {
  // Asking for the focus that it already has is done.
  if (element.element->state().focused || (host && host->hasFocus())) return std::nullopt;
  if (perform(element.element, QAccessibleActionInterface::setFocusAction())) return std::nullopt;
  if (host && host->focusPolicy() != Qt::NoFocus && host->isEnabled()) {
    host->setFocus(Qt::OtherFocusReason);
    return std::nullopt;
  }
  return cannot(element, "take the focus");
}

Outcome type(const UiCurrent& element, QWidget* host, const pb::UiType& typing) {
  const auto text = QString::fromStdString(typing.text());
  auto* field = fieldOf(host);
  auto* editable = element.element->editableTextInterface();
  const bool isReadOnly = element.element->state().readOnly;
  // Past this line at least one of field and editable is not null, which the two branches below
  // rely on.
  if (!isTypable(element.role) || isReadOnly || (!field && !editable)) return cannot(element, "be typed into");
  if (field) {
    field->typeAsOperator(text);
  } else {
    // The whole text is replaced: with 5 characters present the range is 0 to 5. Without a text
    // interface the range is empty, and the text goes in at the start.
    const auto* said = element.element->textInterface();
    editable->replaceText(0, said ? said->characterCount() : 0, text);
  }
  flushWatches();
  // The value is read back, so a field that shortens or reshapes the text gives a refusal,
  // although its content has changed.
  if (element.element->text(QAccessible::Value) != text) return cannot(element, "take the text");
  if (!typing.submit()) return std::nullopt;
  if (field && field->submitAsOperator()) return std::nullopt;
  if (perform(element.element, QAccessibleActionInterface::pressAction())) return std::nullopt;
  return cannot(element, "be submitted");
}

// The first label that is the option, else the first that is it ignoring case.
template <class Labels>
int matching(const Labels& labels, const QString& option) {
  // The exact pass covers the whole list before case is ignored. With blend and Blend, asking for
  // Blend gives 1 and asking for BLEND gives 0; no match gives -1.
  for (int index = 0; index < int(labels.size()); ++index) {
    if (labels[index] == option) return index;
  }
  for (int index = 0; index < int(labels.size()); ++index) {
    if (labels[index].compare(option, Qt::CaseInsensitive) == 0) return index;
  }
  return -1;
}

QString optionLabel(QAccessibleInterface* node, int depth = 0) {
  // Takes the node's own name, then a static text's value, then the first label found among its
  // children, depth first. The node given is depth 0, and below depth 9 nothing is read.
  auto label = node->text(QAccessible::Name);
  if (!label.isEmpty()) return label;
  if (node->role() == QAccessible::StaticText) return node->text(QAccessible::Value);
  if (depth > 8) return {};
  for (int index = 0, count = node->childCount(); index < count; ++index) {
    if (auto* child = node->child(index); child && !(label = optionLabel(child, depth + 1)).isEmpty()) return label;
  }
  return {};
}

void collectMenuItems(QAccessibleInterface* node, std::vector<QAccessibleInterface*>& found, int depth = 0) {
  // Null is accepted, so callers need no check. An invisible node takes its whole subtree with it.
  if (!node || depth > 16 || node->state().invisible) return;
  if (node->role() == QAccessible::MenuItem) found.push_back(node);
  for (int index = 0, count = node->childCount(); index < count; ++index)
    collectMenuItems(node->child(index), found, depth + 1);
}

UiRefusal noSuchOption(const UiCurrent& element, const QString& option) {
  return refusal(pb::UI_FAILURE_REASON_NO_SUCH_OPTION,
                 quoted(option) + " is not one of the choices in " +
                     (element.label.isEmpty() ? QStringLiteral("it") : quoted(element.label)) + '.');
}

Outcome choose(const std::vector<QAccessibleInterface*>& options, const UiCurrent& element, const QString& option) {
  QStringList labels;
  // One label goes in for each option, empty ones too, so that an index into labels is also an
  // index into options.
  for (auto* node : options) labels << optionLabel(node);
  const int index = matching(labels, option);
  if (index < 0) return noSuchOption(element, option);
  auto* chosen = options[index];
  if (perform(chosen, QAccessibleActionInterface::pressAction())) return std::nullopt;
  return cannot(element, "choose " + quoted(option));
}

// A menu button opens its menu, and the menu's entry is pressed; the menu closes without one.
Outcome chooseFromMenu(const UiCurrent& element, QWidget* host, const QString& option) {
  auto* window = host ? host->window() : nullptr;
  if (!window) return cannot(element, "be pressed");
  if (auto pressed = press(element)) return pressed;
  const QPointer<ui::Popover> menu = ui::newestPopover();
  // The newest popover counts as the menu just opened only if it is in the button's own window.
  if (!menu || menu->window() != window) return cannot(element, "choose " + quoted(option));
  std::vector<QAccessibleInterface*> items;
  collectMenuItems(QAccessible::queryAccessibleInterface(menu), items);
  auto outcome = choose(items, element, option);
  // Choosing closes the menu, and may delete it.
  if (outcome && menu->isOpen()) menu->dismiss();
  return outcome;
}

Outcome select(const UiCurrent& element, QWidget* host, const QString& option) {
  // A popup's choices come from the menu it opens; for other roles they are the visible direct
  // children, though optionLabel may look deeper for a child's words.
  if (element.role == pb::UI_ROLE_POPUP) return chooseFromMenu(element, host, option);
  std::vector<QAccessibleInterface*> children;
  for (int index = 0, count = element.element->childCount(); index < count; ++index) {
    if (auto* child = element.element->child(index); child && !child->state().invisible) children.push_back(child);
  }
  return choose(children, element, option);
}

Outcome stepTo(const UiCurrent& element, double target) {
  auto value = UiTreeWalker::numberOf(element.element);
  if (!value) return cannot(element, "be set");
  const bool up = target > *value;
  const auto action = up ? QAccessibleActionInterface::increaseAction() : QAccessibleActionInterface::decreaseAction();
  // The direction is settled once and not reversed. From 3 to 5 in steps of 1 the value reads 4,
  // then 5, and is done. From 3 to 6 in steps of 2 it reads 5, then 7, which has passed the
  // target, so the refusal says that it stopped at 7 and the control stays there.
  for (int step = 0; step < mostSteps && *value != target; ++step) {
    if (!perform(element.element, action)) break;
    const auto next = UiTreeWalker::numberOf(element.element);
    // A value that can't be read or didn't move ends the walk, as at the end of a range; otherwise
    // the loop would run on to mostSteps.
    if (!next || *next == *value) break;
    value = next;
    if (up ? *value >= target : *value <= target) break;
  }
  if (*value == target) return std::nullopt;
  return refusal(pb::UI_FAILURE_REASON_NOT_ACTIONABLE, nameOf(element) + " stopped at " +
                                                           UiTreeWalker::decimal(*value) + ", not " +
                                                           UiTreeWalker::decimal(target) + '.');
}

Outcome set(const UiCurrent& element, const QString& given) {
  if (isToggle(element.role)) {
    const auto wanted = given.toLower();
    if (wanted != "on" && wanted != "off")
      return refusal(pb::UI_FAILURE_REASON_NOT_ACTIONABLE,
                     nameOf(element) + " is set to on or off, not " + quoted(given) + '.');
    // A press flips the switch, so one that is already as wanted must be left alone.
    if (isOn(element.element) == (wanted == "on")) return std::nullopt;
    if (press(element)) return cannot(element, "be switched");
    return std::nullopt;
  }
  if (!isNumber(element.role)) return cannot(element, "be set");
  bool parsed = false;
  const double target = given.toDouble(&parsed);
  if (!parsed || !std::isfinite(target))
    return refusal(pb::UI_FAILURE_REASON_NOT_ACTIONABLE,
                   nameOf(element) + " is set to a number, not " + quoted(given) + '.');
  // A control that steps is stepped, so that it lands where its own buttons would.
  const auto actions = actionsOf(element.element);
  // Either action marks the control as one that steps. If the one needed isn't offered, stepTo
  // changes nothing and refuses with the value the control has.
  const bool steps = actions.contains(QAccessibleActionInterface::increaseAction()) ||
                     actions.contains(QAccessibleActionInterface::decreaseAction());
  if (auto* value = element.element->valueInterface(); value && !steps) {
    value->setCurrentValue(target);
    flushWatches();
    return std::nullopt;
  }
  return stepTo(element, target);
}

Outcome scroll(const UiCurrent& element, QWidget* host, const pb::UiScroll& scrolling) {
  // The direction is split into an axis and a sign: up is vertical and -1, right is horizontal and
  // 1. An unspecified direction would count as right, but act keeps it out.
  const bool vertical = scrolling.direction() == pb::UI_SCROLL_DIRECTION_UP ||
                        scrolling.direction() == pb::UI_SCROLL_DIRECTION_DOWN;
  const int sign = scrolling.direction() == pb::UI_SCROLL_DIRECTION_UP ||
                           scrolling.direction() == pb::UI_SCROLL_DIRECTION_LEFT
                       ? -1
                       : 1;
  const auto orientation = vertical ? Qt::Vertical : Qt::Horizontal;
  // Climbs from the host to the nearest ancestor that scrolls, up to and including the window. A
  // kit scroller of the other orientation is passed over.
  for (auto* widget = host; widget; widget = widget->parentWidget()) {
    if (auto* scroller = dynamic_cast<ui::Scroller*>(widget); scroller && scroller->orientation() == orientation) {
      const int page = vertical ? scroller->height() : scroller->width();
      // An amount of 0 means a page. The cap of 16777216 keeps a huge amount from overflowing int
      // when it is added to the position. At position 250 with a page of 600, up gives -350, which
      // is clamped to 0.
      const int step = scrolling.amount() > 0 ? int(std::min<std::uint32_t>(scrolling.amount(), 1 << 24)) : page;
      scroller->scrollTo(std::clamp(scroller->position().get() + sign * step, 0, scroller->maximumPosition()));
      return std::nullopt;
    }
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
      auto* bar = vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
      const int page = vertical ? area->viewport()->height() : area->viewport()->width();
      const int step = scrolling.amount() > 0 ? int(std::min<std::uint32_t>(scrolling.amount(), 1 << 24)) : page;
      bar->setValue(std::clamp(bar->value() + sign * step, bar->minimum(), bar->maximum()));
      return std::nullopt;
    }
    if (widget->isWindow()) break;
  }
  return refusal(pb::UI_FAILURE_REASON_NOT_ACTIONABLE, nameOf(element) + " is not in anything that scrolls.");
}

}  // namespace

UiRefusal refusal(pb::UiFailureReason reason, const QString& message) {
  UiRefusal failure;
  failure.set_reason(reason);
  failure.set_message(message.toStdString());
  return failure;
}

std::optional<UiRefusal> UiActor::act(const pb::UiActQuery& query) const {
  auto* window = walker_.windowFor(query.token());
  if (!window) return refusal(pb::UI_FAILURE_REASON_ELEMENT_GONE, gone);
  if (!walker_.isOpen(window))
    return refusal(pb::UI_FAILURE_REASON_WINDOW_GONE, "That window is no longer open. Take a new snapshot.");
  if (window->isMinimized()) return refusal(pb::UI_FAILURE_REASON_MINIMISED, "That window is minimised.");
  const auto element = walker_.current(query.token());
  // The token alone isn't enough: role, id and label must match what the query was written
  // against, so an element that has since become something else is refused.
  if (!element || element->role != query.role() || element->id.toStdString() != query.id() ||
      element->label.toStdString() != query.label())
    return refusal(pb::UI_FAILURE_REASON_ELEMENT_GONE, gone);
  if (element->disabled) return refusal(pb::UI_FAILURE_REASON_DISABLED, nameOf(*element) + " is disabled.");

  auto* host = walker_.hostFor(query.token());
  const auto& action = query.action();
  // Refused before the reveal below, so nothing scrolls for an action that can't be carried out.
  if (action.kind_case() == pb::UiAction::KIND_NOT_SET)
    return refusal(pb::UI_FAILURE_REASON_UNSUPPORTED, worded("The Mac app doesn't know that action."));
  // Scroll ends here, ahead of the general reveal. Without a direction it is a request for the
  // reveal itself, so that outcome is returned; for the other actions a refused reveal is dropped
  // and the action is still tried.
  if (action.has_scroll()) {
    if (action.scroll().direction() == pb::UI_SCROLL_DIRECTION_UNSPECIFIED) return scrollIntoView(*element, host);
    return scroll(*element, host, action.scroll());
  }
  (void)scrollIntoView(*element, host);
  switch (action.kind_case()) {
    case pb::UiAction::kPress: return press(*element);
    case pb::UiAction::kFocus: return focus(*element, host);
    case pb::UiAction::kType: return type(*element, host, action.type());
    case pb::UiAction::kSelect: return select(*element, host, QString::fromStdString(action.select().option()));
    case pb::UiAction::kSet: return set(*element, QString::fromStdString(action.set().value()));
    default: return refusal(pb::UI_FAILURE_REASON_UNSUPPORTED, worded("The Mac app doesn't know that action."));
  }
}

}  // namespace qlm::assistant

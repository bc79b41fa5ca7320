/*
 * Answers QAccessible's questions about elements and the parts they paint. The factory gives each
 * Element an ElementInterface, whose children are interfaces for the painted parts, made on demand
 * and kept in a PartCache, followed by those of its child widgets. The interfaces hold no lasting
 * content: they ask the element again for each answer, unless an AccessibleReading is alive, when
 * ReadOnce keeps an answer until the reading number changes. The functions at the end keep facts
 * about views as dynamic properties of the widgets.
 */
#include "app/kit/view/accessible.h"
#include "app/kit/view/accessible_reading.h"

#include <QAccessibleWidget>
#include <algorithm>

#include "app/kit/layout/scroll.h"
#include "app/kit/view/element.h"

namespace qlm::ui {
namespace {

// How many readings are alive, nested ones included.
unsigned readingDepth = 0;
// Keeps its value between readings, so that the next outermost one gets a different number.
unsigned readingNumber = 0;

// Something read once in a reading and answered again until that reading ends.
template <typename T>
class ReadOnce {
 public:
  // The reference points into this object, so a later call that reads anew overwrites what it
  // refers to.
  template <typename Read>
  const T& get(Read&& read) const {
    // Outside a reading the number is 0 and every call reads afresh. If reading 5 is under way and
    // readIn_ is 4, this call reads and sets readIn_ to 5, and later calls in that reading skip
    // the read.
    const auto reading = AccessibleReading::current();
    if (reading == 0 || reading != readIn_) {
      value_ = read();
      readIn_ = reading;
    }
    return value_;
  }

 private:
  mutable T value_{};
  mutable unsigned readIn_ = 0;
};

// Where a widget's top left lies on the screen. In a reading, the parts of one element ask one
// after another, and the answer of the last is kept.
QPoint originOf(const QWidget* widget) {
  static const QWidget* lastWidget = nullptr;
  static unsigned lastReading = 0;
  static QPoint lastOrigin;
  const auto reading = AccessibleReading::current();
  // lastWidget is only compared, not followed, and a new reading alone is enough to ask the widget
  // again.
  if (reading == 0 || reading != lastReading || widget != lastWidget) {
    lastOrigin = widget->mapToGlobal(QPoint());
    lastWidget = widget;
    lastReading = reading;
  }
  return lastOrigin;
}

// Interfaces that stand for no object, made when first asked for and deleted with their parent.
class PartCache {
 public:
  PartCache() = default;
  // A copy would delete the same interfaces a second time.
  PartCache(const PartCache&) = delete;
  PartCache& operator=(const PartCache&) = delete;
  ~PartCache() {
    for (const auto& [index, id] : ids_) QAccessible::deleteAccessibleInterface(id);
  }

  // An entry stays when its part disappears from the element. PartInterface::isValid() then
  // answers false until the index is in range again.
  QAccessibleInterface* at(int index, const std::function<QAccessibleInterface*()>& make) {
    auto found = ids_.find(index);
    if (found == ids_.end())
      found = ids_.emplace(index, QAccessible::registerAccessibleInterface(make())).first;
    return QAccessible::accessibleInterface(found->second);
  }

 private:
  std::map<int, QAccessible::Id> ids_;
};

// A painted part by its position, or a part of that part.
class PartInterface final : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  PartInterface(Element* owner, QAccessibleInterface* parent, int index)
      : owner_(owner), parent_(parent), index_(index) {}
  // A part of the part `whole`.
  PartInterface(Element* owner, PartInterface* whole, int index, int subindex)
      : owner_(owner), parent_(whole), whole_(whole), index_(index), subindex_(subindex) {}

  // The place among its siblings, which for a part of a part is the subindex.
  [[nodiscard]] int position() const { return subindex_.value_or(index_); }

  [[nodiscard]] PaintedPart part() const {
    if (!isValid()) return {};
    if (!subindex_) return read_.get([this] { return owner_->part(index_); });
    // The list is kept by the whole, so that in a reading all its parts share one call to the
    // element. A subindex beyond a list that has become shorter gives an empty part.
    const auto& parts = whole_->subparts();
    return *subindex_ < std::ssize(parts) ? parts[*subindex_] : PaintedPart{};
  }

  // The parts of this part, as its element declares them now.
  [[nodiscard]] const std::vector<PaintedPart>& subparts() const {
    return subparts_.get([this] { return owner_->subparts(index_); });
  }

  // owner_ becomes null when the element is destroyed, and the part count can shrink below index_.
  // For a part of a part only the outer index is tested here; part() tests the subindex.
  bool isValid() const override { return owner_ && index_ < owner_->partCount(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return parent_->window(); }
  QAccessibleInterface* parent() const override { return parent_; }
  QAccessible::Role role() const override { return part().role; }
  void setText(QAccessible::Text, const QString&) override {}

  // Nesting ends here: a part of a part has no children.
  int childCount() const override { return isValid() && !subindex_ ? int(subparts().size()) : 0; }

  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_.at(
        index, [&] { return new PartInterface(owner_, const_cast<PartInterface*>(this), index_, index); });
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    const auto* found = dynamic_cast<const PartInterface*>(child);
    // An interface that belongs to another parent gets -1, even if its position would fit here.
    return found && found->parent_ == this ? found->position() : -1;
  }

  QAccessibleInterface* childAt(int x, int y) const override {
    for (int index = 0; index < childCount(); ++index) {
      // The first hit wins. Both the point and rect() are in screen coordinates.
      if (child(index)->rect().contains(x, y)) return child(index);
    }
    return nullptr;
  }

  QString text(QAccessible::Text kind) const override {
    if (kind == identifierText) return part().id;
    if (kind == QAccessible::Name) return part().label;
    if (kind == QAccessible::Value) return part().value;
    return kind == QAccessible::Description ? part().help : QString();
  }

  QRect rect() const override {
    // The element gives rectangles in its own coordinates. One at (10, 20) in an element whose
    // corner lies at (100, 200) on the screen is answered at (110, 220).
    return isValid() ? part().rect.translated(originOf(owner_)) : QRect();
  }

  QAccessible::State state() const override {
    // One copy serves the whole answer, since outside a reading each call to part() asks the
    // element again.
    const auto shown = part();
    QAccessible::State state;
    // An invalid part counts as invisible, offscreen and disabled. The isValid() test comes first
    // in each line because owner_ may be null.
    state.invisible = !isValid() || !owner_->isVisible();
    state.offscreen = !isValid() || !owner_->rect().intersects(shown.rect);
    state.disabled = !isValid() || !shown.isEnabled || !owner_->isEnabled();
    state.selected = shown.isSelected;
    state.checkable = shown.role == QAccessible::RadioButton;
    state.checked = state.checkable && shown.isSelected;
    return state;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override {
    return part().press ? QStringList{pressAction(), revealAction} : QStringList{revealAction};
  }

  void doAction(const QString& action) override {
    if (!isValid()) return;
    if (action == revealAction) {
      // index_ names the outer part even for a part of a part. The rectangle asked for afterwards
      // is that of the part itself.
      owner_->revealPart(index_);
      revealInScrollers(owner_, part().rect);
    } else if (const auto press = part().press; press && action == pressAction() && !state().disabled) {
      // press is a copy of the function, so it outlives any change that running it makes to the
      // element's parts.
      press();
    }
  }

  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<Element> owner_;
  QAccessibleInterface* parent_;
  // Null for a part that lies directly in the element, otherwise the same object as parent_, typed
  // so that subparts() can be called.
  PartInterface* whole_ = nullptr;
  int index_;
  std::optional<int> subindex_;
  mutable PartCache children_;
  ReadOnce<PaintedPart> read_;
  ReadOnce<std::vector<PaintedPart>> subparts_;
};

// The painted parts come first among the children, then the widgets.
class ElementInterface final : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit ElementInterface(Element* element) : QAccessibleWidget(element) {}

  bool isValid() const override { return QAccessibleWidget::isValid() && element(); }
  QAccessible::Role role() const override { return element() ? element()->role : QAccessible::NoRole; }
  int childCount() const override { return partCount() + int(childWidgets().size()); }

  QAccessibleInterface* child(int index) const override {
    if (index < 0) return nullptr;
    // With 3 painted parts and 2 widgets, indexes 0 to 2 are parts and 3 and 4 are widgets 0 and
    // 1. Beyond that, value() gives a null pointer instead of failing.
    if (index >= partCount())
      return QAccessible::queryAccessibleInterface(childWidgets().value(index - partCount()));
    return parts_.at(
        index, [&] { return new PartInterface(element(), const_cast<ElementInterface*>(this), index); });
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    // Parts have no object to look up, so they are told apart by type. A part of a part has
    // another parent and gets -1.
    if (const auto* part = dynamic_cast<const PartInterface*>(child))
      return part->parent() == this ? part->position() : -1;
    const auto index = child ? childWidgets().indexOf(child->object()) : -1;
    return index < 0 ? -1 : partCount() + int(index);
  }

  QString text(QAccessible::Text kind) const override {
    if (!element()) return {};
    if (kind == QAccessible::Value) return element()->accessibleValue;
    const auto given = QAccessibleWidget::text(kind);
    const bool speaksItsTexts = element()->defaultAction || role() == QAccessible::StaticText;
    // A name that was given wins. Only without one does an element with a default action, or a
    // static text, take its name from the texts inside it.
    return given.isEmpty() && kind == QAccessible::Name && speaksItsTexts ? element()->spokenText() : given;
  }

  QAccessible::State state() const override {
    auto state = QAccessibleWidget::state();
    if (!element()) return state;
    state.selected = element()->isSelected();
    state.checkable = role() == QAccessible::CheckBox || role() == QAccessible::RadioButton;
    state.checked = state.checkable && state.selected;
    return state;
  }

  QStringList actionNames() const override {
    auto names = QAccessibleWidget::actionNames() << revealAction;
    if (!element()) return names;
    if (element()->defaultAction) names.prepend(pressAction());
    if (element()->increase) names << increaseAction();
    if (element()->decrease) names << decreaseAction();
    return names;
  }

  void doAction(const QString& action) override {
    if (!element()) return;
    // Revealing comes before the enabled check, so a disabled element can still be scrolled into
    // view.
    if (action == revealAction) return revealInScrollers(element(), element()->rect());
    // The function may be unset and the element disabled by the time the action is asked for, so
    // both are checked at the moment of running.
    const auto run = [this](const Action& step) {
      if (step && element()->isEnabled()) step();
    };
    if (action == pressAction()) return run(element()->defaultAction);
    if (action == increaseAction()) return run(element()->increase);
    if (action == decreaseAction()) return run(element()->decrease);
    QAccessibleWidget::doAction(action);
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    // Asked anew each time, so the value interface is offered only while the element has a number.
    if (type == QAccessible::ValueInterface)
      return element() && element()->number() ? static_cast<QAccessibleValueInterface*>(this) : nullptr;
    return QAccessibleWidget::interface_cast(type);
  }

  QVariant currentValue() const override {
    const auto number = element() ? element()->number() : std::nullopt;
    return number ? QVariant(*number) : QVariant();
  }
  void setCurrentValue(const QVariant& value) override {
    // The number is a proposal that the element may refuse; Element's own proposeNumber() changes
    // nothing and answers false.
    if (element() && element()->isEnabled()) element()->proposeNumber(value.toDouble());
  }
  QVariant maximumValue() const override { return {}; }
  QVariant minimumValue() const override { return {}; }
  QVariant minimumStepSize() const override { return {}; }

 private:
  [[nodiscard]] Element* element() const {
    // Once the Element part of a widget has been destroyed the cast gives null, which is why the
    // callers test the result.
    return element_.get([this] { return dynamic_cast<Element*>(object()); });
  }
  [[nodiscard]] int partCount() const { return element() ? element()->partCount() : 0; }

  [[nodiscard]] const QObjectList& childWidgets() const {
    return childWidgets_.get([this] {
      auto children = object() ? object()->children() : QObjectList();
      children.removeIf([](const QObject* child) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        // isHidden() concerns the widget itself, so a child stays listed while only an ancestor is
        // hidden.
        if (!widget || widget->isWindow() || widget->isHidden()) return true;
        const auto* element = dynamic_cast<const Element*>(child);
        return element && element->isDecoration;
      });
      return children;
    });
  }

  mutable PartCache parts_;
  ReadOnce<Element*> element_;
  ReadOnce<QObjectList> childWidgets_;
};

QAccessibleInterface* makeInterface(const QString&, QObject* object) {
  auto* element = dynamic_cast<Element*>(object);
  // Null makes Qt go on to its other factories for this object.
  return element ? new ElementInterface(element) : nullptr;
}

}  // namespace

void installAccessibility() { QAccessible::installFactory(makeInterface); }

AccessibleReading::AccessibleReading() {
  // Only the outermost reading takes a new number; a nested one leaves it, so what was already
  // kept stays usable. After the largest unsigned value the increment wraps to 0, and the second
  // one makes it 1.
  if (readingDepth++ == 0) {
    // 0 stands for no reading.
    if (++readingNumber == 0) ++readingNumber;
  }
}

AccessibleReading::~AccessibleReading() { --readingDepth; }

unsigned AccessibleReading::current() { return readingDepth > 0 ? readingNumber : 0; }

namespace {

// Whether the object bears a property set by name. Asking for one that is not there costs a
// search through every property its classes declare; the names set by hand are few.
bool bears(const QObject* object, const char* name) {
  const auto names = object->dynamicPropertyNames();
  return std::ranges::any_of(names, [name](const QByteArray& each) { return each == name; });
}

// Each setter and its getter must share one name, or the getter would answer as if nothing had
// been set.
constexpr auto kindProperty = "qlmAssistiveKind";
constexpr auto documentKindProperty = "qlmShownDocumentKind";
constexpr auto documentIdProperty = "qlmShownDocumentId";
constexpr auto mirrorsProperty = "qlmMirroredOutput";

}  // namespace

void setAssistiveKind(QObject* control, AssistiveKind kind) {
  control->setProperty(kindProperty, int(kind));
}

AssistiveKind assistiveKindOf(const QObject* control) {
  if (!control || !bears(control, kindProperty)) return AssistiveKind::plain;
  const auto kind = control->property(kindProperty);
  return kind.isValid() ? AssistiveKind(kind.toInt()) : AssistiveKind::plain;
}

void setShownDocument(QObject* view, ShownDocument document) {
  view->setProperty(documentKindProperty, document.kind);
  view->setProperty(documentIdProperty, document.id);
}

std::optional<ShownDocument> shownDocumentOf(const QObject* view) {
  if (!view || !bears(view, documentKindProperty)) return std::nullopt;
  const auto kind = view->property(documentKindProperty);
  // Kind 0 reads the same as a property that was never set, so setting it clears the document
  // whatever the id.
  if (!kind.isValid() || kind.toInt() == 0) return std::nullopt;
  // The id needs no check of its own, because setShownDocument() writes both properties together.
  return ShownDocument{kind.toInt(), view->property(documentIdProperty).toULongLong()};
}

void setMirroredOutput(QObject* view, quint64 output) { view->setProperty(mirrorsProperty, output); }

quint64 mirroredOutputOf(const QObject* view) {
  return view && bears(view, mirrorsProperty) ? view->property(mirrorsProperty).toULongLong() : 0;
}

}  // namespace qlm::ui

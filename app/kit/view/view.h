// A handle on an element, with the modifiers that every view shares. Main thread only.
//
// A handle owns nothing: the element belongs to the stack that it is put in. Each modifier changes
// the element and returns the same kind of handle, so their order does not matter.
#pragma once

#include "app/kit/popups/menu.h"
#include "app/kit/popups/popover_options.h"
#include "app/kit/view/accessible.h"
#include "app/kit/view/drag.h"
#include "app/kit/view/element.h"
#include "app/kit/view/gestures.h"
#include "app/kit/view/keyboard.h"
#include "app/kit/view/value.h"

namespace qlm::ui {

class View {
 public:
  // Nothing; stacks leave it out.
  View() = default;
  View(std::nullptr_t) {}
  View(Element* element) : element_(element) {}

  operator QWidget*() const { return element_; }
  Element* operator->() const { return element_; }
  [[nodiscard]] Element* get() const { return element_; }

  // Identity, for assistive tools and tests.
  auto id(this auto self, Value<QString> id) {
    return self.set(id, [](Element& e, QString v) { e.control()->setObjectName(v); });
  }
  auto label(this auto self, Value<QString> label) {
    return self.set(label, [](Element& e, QString v) { e.control()->setAccessibleName(v); });
  }
  auto value(this auto self, Value<QString> value) {
    return self.set(value, [](Element& e, QString v) { e.accessibleValue = v; });
  }
  auto help(this auto self, Value<QString> tooltip) {
    return self.set(tooltip, [](Element& e, QString v) { e.setToolTip(v); });
  }
  auto role(this auto self, QAccessible::Role role) {
    self->role = role;
    return self;
  }
  // What Qt's roles cannot say: a switch, a search box, a preview, a panel's root.
  auto assistiveKind(this auto self, AssistiveKind kind) {
    setAssistiveKind(self->control(), kind);
    return self;
  }
  // The document that this view and everything in it shows.
  auto showsDocument(this auto self, Value<ShownDocument> document) {
    return self.set(document, [](Element& e, ShownDocument v) { setShownDocument(&e, v); });
  }
  // The output whose picture this preview draws.
  auto mirrors(this auto self, Value<quint64> output) {
    return self.set(output, [](Element& e, quint64 v) { setMirroredOutput(&e, v); });
  }
  // What a stepper's or slider's step buttons do, so that assistive tools can step it.
  auto steps(this auto self, Action less, Action more) {
    self->decrease = std::move(less);
    self->increase = std::move(more);
    return self;
  }
  auto decorative(this auto self) {
    self->isDecoration = true;
    return self;
  }

  // State.
  auto visible(this auto self, Value<bool> shown) { return self.set(shown, &Element::setShown); }
  auto enabled(this auto self, Value<bool> enabled) {
    return self.set(enabled, [](Element& e, bool v) {
      if (!v) yieldKeyboard(&e);
      e.setEnabled(v);
    });
  }
  auto selected(this auto self, Value<bool> selected) { return self.set(selected, &Element::setSelected); }

  // Size, which includes the padding. A view is as large as its content unless it expands; a stack
  // expands when something in it does, unless it hugs.
  auto width(this auto self, Value<int> width) {
    return self.set(width, [](Element& e, int v) { e.setFixedWidth(std::max(v, 0)); });
  }
  auto height(this auto self, Value<int> height) {
    return self.set(height, [](Element& e, int v) { e.setFixedHeight(std::max(v, 0)); });
  }
  auto size(this auto self, Value<int> width, Value<int> height) { return self.width(width).height(height); }
  auto size(this auto self, Value<int> side) { return self.size(side, side); }
  auto minWidth(this auto self, Value<int> width) { return self.set(width, &Element::setMinimumWidth); }
  auto maxWidth(this auto self, Value<int> width) { return self.set(width, &Element::setMaximumWidth); }
  auto minHeight(this auto self, Value<int> height) { return self.set(height, &Element::setMinimumHeight); }
  auto maxHeight(this auto self, Value<int> height) { return self.set(height, &Element::setMaximumHeight); }
  auto expandX(this auto self, int weight = 1) {
    self->setExpanding(Qt::Horizontal, weight);
    return self;
  }
  auto expandY(this auto self, int weight = 1) {
    self->setExpanding(Qt::Vertical, weight);
    return self;
  }
  auto expand(this auto self) { return self.expandX().expandY(); }
  auto hugX(this auto self) { return self.expandX(0); }
  auto hugY(this auto self) { return self.expandY(0); }
  // Never squeezed: its neighbours give way.
  auto rigid(this auto self) {
    self->placement.isRigid = true;
    return self;
  }
  // Takes the width on offer and the height that keeps this ratio of width to height.
  auto aspect(this auto self, Value<double> ratio) {
    return self.expandX().set(ratio, [](Element& e, double v) {
      e.placement.aspect = v;
      e.updateGeometry();
    });
  }

  // Place.
  auto padding(this auto self, Insets inside) {
    self->setContentsMargins(inside);
    return self;
  }
  auto margin(this auto self, Insets outside) {
    self->placement.margin = outside;
    return self;
  }
  // Where it sits in its row, column or overlay, in place of the stack's own rule.
  auto at(this auto self, Qt::Alignment alignment) {
    self->placement.alignment = alignment;
    return self;
  }
  // As tall as its row or as wide as its column, without making that any larger.
  auto span(this auto self) {
    self->placement.spansCrossAxis = true;
    return self;
  }
  // In an overlay: takes the size that the other layers give.
  auto floating(this auto self) {
    self->placement.isFloating = true;
    return self;
  }
  auto offset(this auto self, Value<QPoint> offset) {
    return self.set(offset, [](Element& e, QPoint v) {
      e.placement.offset = v;
      e.updateGeometry();
      // Qt leaves the layout around a view of fixed size alone on updateGeometry, so ask it directly.
      if (auto* around = e.parentWidget(); around && around->layout()) around->layout()->invalidate();
    });
  }

  // Look. Changes of colour fade. Texts and icons inherit the ink.
  auto fill(this auto self, Value<QColor> colour) { return self.tint(&Looks::normal, &Look::fill, colour); }
  auto ink(this auto self, Value<QColor> colour) { return self.tint(&Looks::normal, &Look::ink, colour); }
  auto border(this auto self, Value<QColor> colour) {
    return self.tint(&Looks::normal, &Look::border, colour);
  }
  auto border(this auto self, Value<QColor> colour, Value<qreal> width) {
    return self.border(colour).set(width, [](Element& e, qreal v) {
      e.shape.borderWidth = v;
      e.update();
    });
  }
  auto hoverFill(this auto self, Value<QColor> colour) {
    return self.tint(&Looks::hovered, &Look::fill, colour);
  }
  auto hoverInk(this auto self, Value<QColor> colour) {
    return self.tint(&Looks::hovered, &Look::ink, colour);
  }
  auto hoverBorder(this auto self, Value<QColor> colour) {
    return self.tint(&Looks::hovered, &Look::border, colour);
  }
  auto pressFill(this auto self, Value<QColor> colour) {
    return self.tint(&Looks::pressed, &Look::fill, colour);
  }
  auto selectedFill(this auto self, Value<QColor> colour) {
    return self.tint(&Looks::selected, &Look::fill, colour);
  }
  auto selectedInk(this auto self, Value<QColor> colour) {
    return self.tint(&Looks::selected, &Look::ink, colour);
  }
  auto selectedBorder(this auto self, Value<QColor> colour) {
    return self.tint(&Looks::selected, &Look::border, colour);
  }
  auto radius(this auto self, qreal radius) {
    self->shape.radius = radius;
    return self;
  }
  auto dashed(this auto self, Value<bool> dashed = true) {
    return self.set(dashed, [](Element& e, bool v) {
      e.shape.dashed = v;
      e.update();
    });
  }
  auto gradient(this auto self, Value<std::optional<Gradient>> gradient) {
    return self.set(gradient, [](Element& e, std::optional<Gradient> v) {
      e.shape.gradient = v;
      e.update();
    });
  }
  // At 0 it keeps its place and takes no clicks.
  auto opacity(this auto self, Value<double> opacity) { return self.set(opacity, &Element::setOpacity); }
  auto disabledOpacity(this auto self, qreal opacity) {
    self->disabledOpacity = opacity;
    return self;
  }
  auto clipped(this auto self) {
    self->clipContents();
    return self;
  }
  auto shadow(this auto self, int blur = 16, QColor colour = black(0.35), int drop = 4) {
    self->setShadow(blur, colour, drop);
    return self;
  }
  auto entrance(this auto self, MotionToken token = MotionToken::fade,
                MotionTransition from = MotionTransition::fade) {
    self->setEntrance(token, from);
    return self;
  }
  auto cursor(this auto self, Qt::CursorShape shape) {
    self->setCursor(shape);
    return self;
  }

  // Input.
  auto passThrough(this auto self) {
    self->setAttribute(Qt::WA_TransparentForMouseEvents);
    return self;
  }
  auto focusable(this auto self) {
    self->control()->setFocusPolicy(Qt::StrongFocus);
    return self;
  }
  auto autofocus(this auto self) {
    focusWhenShown(self->control());
    return self;
  }
  auto onHover(this auto self, std::function<void(bool)> handler) {
    self->hovered().onChange(self.get(), std::move(handler));
    return self;
  }
  auto onClick(this auto self, std::function<void(const Click&)> handler) {
    handleClicks(self.get(), std::move(handler));
    return self;
  }
  auto onDoubleClick(this auto self, Action action) {
    return self.onClick([action](const Click& click) {
      if (click.count == 2) action();
    });
  }
  auto onDrag(this auto self, std::function<void(const DragGesture&)> handler, int minimumDistance = 0) {
    handleDrags(self.get(), minimumDistance, std::move(handler));
    return self;
  }
  auto onKey(this auto self, KeyHandler handler) {
    handleKeys(self->control(), std::move(handler));
    return self;
  }
  auto onKey(this auto self, Qt::Key key, Action action) {
    return self.onKey([key, action](const QKeyEvent& event) {
      if (!isKey(event, key)) return false;
      action();
      return true;
    });
  }
  auto dragSource(this auto self, std::function<std::any()> value,
                  std::function<void(bool dropped)> ended = {}) {
    offerDrags(self.get(), std::move(value), std::move(ended));
    return self;
  }
  auto dropTarget(this auto self, DropTarget target) {
    acceptDrops(self.get(), std::move(target));
    return self;
  }
  auto contextMenu(this auto self, MenuSource items) {
    attachContextMenu(self.get(), std::move(items));
    return self;
  }
  // A popover that is open exactly while `isPresented` holds; `options.onClose` must clear that.
  auto popoverWhile(this auto self, Value<bool> isPresented, Builder content, PopoverOptions options) {
    bindPopover(self.get(), std::move(isPresented), std::move(content), std::move(options));
    return self;
  }

  // Life.
  auto onResize(this auto self, std::function<void(QSize)> handler) {
    handleResizes(self.get(), std::move(handler));
    return self;
  }
  auto onShown(this auto self, std::function<void(bool shown)> handler) {
    handleVisibility(self.get(), std::move(handler));
    return self;
  }
  auto every(this auto self, Seconds interval, Action tick) {
    tickWhileShown(self.get(), interval, std::move(tick));
    return self;
  }
  // Runs now, and again when something that it read has changed.
  auto effect(this auto self, Action refresh) {
    watch(self.get(), std::move(refresh));
    return self;
  }
  // Keeps an object, such as a model made for this view, until the view has gone.
  auto keep(this auto self, std::shared_ptr<void> object) {
    keepAlive(self.get(), std::move(object));
    return self;
  }
  // Stores the element in a pointer or a QPointer.
  auto store(this auto self, auto& pointer) {
    pointer = self.get();
    return self;
  }

  // Binds a property of the element; the base of every modifier above.
  template <class Self, class T, class Apply>
  Self set(this Self self, Value<T> value, Apply apply) {
    auto* element = self.get();
    ui::bind(element, std::move(value),
             [element, apply](T current) { std::invoke(apply, *element, std::move(current)); });
    return self;
  }

  template <class Self>
  Self tint(this Self self, Look Looks::* state, QColor Look::* part, Value<QColor> colour) {
    bindColour(self.get(), state, part, std::move(colour));
    return self;
  }

 private:
  static void bindColour(Element* element, Look Looks::* state, QColor Look::* part, Value<QColor> colour);

  Element* element_ = nullptr;
};

// A handle on a particular kind of element.
template <class Kind>
class ViewOf : public View {
 public:
  ViewOf(Kind* element) : View(element) {}

  Kind* operator->() const { return get(); }
  [[nodiscard]] Kind* get() const { return static_cast<Kind*>(View::get()); }
};

// Makes an element of your own class and gives it the modifiers.
template <std::derived_from<Element> Kind, class... Args>
ViewOf<Kind> make(Args&&... args) {
  return new Kind(std::forward<Args>(args)...);
}

}  // namespace qlm::ui

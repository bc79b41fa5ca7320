// The widget behind every view of the kit: a surface with a look for each state, a place in its
// stack and a face for assistive tools. Build one with the functions in kit.h; derive from it for a
// control that paints itself and keeps state. Main thread only.
#pragma once

#include <QAccessible>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "app/kit/motion/motion.h"
#include "app/kit/theme/paint.h"
#include "platform/published.h"

namespace qlm::ui {

// The colours of one state. An unset colour leaves that of the state beneath.
struct Look {
  QColor fill;
  QColor border;
  QColor ink;  // Inherited by the texts and icons inside.

  void cover(const Look& over);
  bool operator==(const Look&) const = default;
};

// Later states lie over earlier ones.
struct Looks {
  Look normal, hovered, pressed, selected;
};

// What an element asks of the stack that it is in.
struct Placement {
  Insets margin;
  Qt::Alignment alignment;  // Overrides the stack's.
  bool spansCrossAxis = false;
  bool isRigid = false;     // Never narrower than it wishes to be.
  bool isFloating = false;  // In an overlay: has no say in the overlay's size.
  bool isSpacer = false;
  bool collapsesWhenEmpty = false;  // A stack without children then takes no spacing either.
  qreal aspect = 0;                 // Width over height, when the height follows the width.
  QPoint offset;
};

// Something that an element paints and that can be found, read and pressed like a control.
struct PaintedPart {
  QString id;
  QString label;
  QRect rect;
  Action press;
  QString help;
  QString value;
  QAccessible::Role role = QAccessible::Button;
  bool isSelected = false;
  bool isEnabled = true;
};

class Element : public QWidget {
 public:
  Element();
  ~Element() override;

  // Appearance. Call `refreshLook` after changing any of the first three.
  Looks looks;
  Surface shape;  // Its colours come from `looks`.
  qreal disabledOpacity = 1;
  void refreshLook();
  void setOpacity(qreal opacity);
  // Cuts what is inside to the rounded shape and draws the border over it.
  void clipContents();
  void setShadow(int blur, const QColor& colour, int drop = 0);
  // A solid ring just outside the edge, in place of a shadow. A width of 0 removes either.
  void setHalo(int width, const QColor& colour);
  // Fades in when next shown.
  void setEntrance(MotionToken token, MotionTransition transition);
  // The ink of this element, or else of the nearest one around it.
  [[nodiscard]] QColor ink() const;
  // Its own opacity times that of the elements around it.
  [[nodiscard]] qreal effectiveOpacity() const;
  // Its fill and border as they show beneath what is inside it, for a child that paints them in its
  // place so that this element need not be repainted under it. `within`, in its own coordinates, is
  // the only part that will show, if the painter is clipped to it.
  void paintSurface(QPainter& painter, const QRegion& within = {}) const;
  // Its fill alone colours every pixel of the area, in its own coordinates, with nothing showing through.
  [[nodiscard]] bool coversSolidly(const QRect& area) const;

  // Layout. Call `updateGeometry` after changing the placement.
  Placement placement;
  void setShown(bool shown);
  void setExpanding(Qt::Orientation orientation, int weight);
  [[nodiscard]] QPoint layoutOffset() const;
  // How far a stack may squeeze it at this width.
  [[nodiscard]] virtual int minimumHeightFor(int width) const;
  [[nodiscard]] virtual int firstBaseline(int height) const;
  [[nodiscard]] bool hasHeightForWidth() const override;

  // State.
  const Published<bool>& hovered();
  [[nodiscard]] bool isSelected() const { return isSelected_; }
  void setSelected(bool selected);
  [[nodiscard]] bool isPressed() const { return isPressed_; }
  void setPressed(bool pressed);
  bool takesPresses = false;  // Left presses end here instead of reaching the widgets around.
  // Forgets the hover until the pointer moves again.
  void clearHover();
  [[nodiscard]] bool showsFocusRing() const { return showsFocusRing_ && hasFocus(); }

  // Assistive tools and tests. A pressable element also sets `defaultAction`.
  QAccessible::Role role = QAccessible::Grouping;
  QString accessibleValue;
  Action defaultAction;
  // Steps a stepper or a slider by one, as its arrow buttons or keys do.
  Action increase, decrease;
  bool isDecoration = false;
  // A slider's, stepper's or progress bar's number; by default its value read as one.
  [[nodiscard]] virtual std::optional<double> number() const;
  // Asks for a number as a drag would. Answers false when the element takes none.
  virtual bool proposeNumber(double value);  // Left out of the accessible tree.
  // The widget that bears the identifier and the label and takes the keyboard.
  virtual QWidget* control() { return this; }
  // The label when none was given: the texts inside, for a button.
  [[nodiscard]] virtual QString spokenText() const;
  [[nodiscard]] virtual int partCount() const { return 0; }
  [[nodiscard]] virtual PaintedPart part(int index) const;
  [[nodiscard]] virtual std::vector<PaintedPart> subparts(int index) const;
  virtual void revealPart(int index);

 protected:
  // Paints between the fill and the border. Published values read here repaint when they change.
  virtual void paintContent(QPainter& painter);
  // The tooltip at a point; by default that of a painted part there, or else the element's own.
  [[nodiscard]] virtual QString helpAt(QPoint point) const;

  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  class Rim;
  class Shadow;

  [[nodiscard]] Look shownLook() const;
  [[nodiscard]] Surface borderOnly() const;
  [[nodiscard]] bool liesInsideEdges(const QRegion& area) const;
  [[nodiscard]] bool paintsNothing() const;
  void setHovered(bool hovered);
  void beginEntrance();
  void syncCompanions();
  bool showHelp(const QHelpEvent& event);

  Look previousLook_, targetLook_;
  Animated lookProgress_{1, [this](double) { update(); }};
  Animated entrance_;
  std::optional<std::pair<MotionToken, MotionTransition>> pendingEntrance_;
  int entranceTravel_ = 0;
  qreal opacity_ = 1;
  Published<bool> hovered_;
  bool isPressed_ = false;
  bool isSelected_ = false;
  bool showsFocusRing_ = false;
  // This element, or one around it, is being destroyed: the same as its dying property, read
  // without a lookup by name on every event.
  bool isDying_ = false;
  // Its content is the plain element's, which draws nothing; learnt at its first paint.
  bool drawsNoContent_ = false;
  QPointer<QWidget> rim_, shadow_;
  ReadTracker paintReads_{[this] { update(); }};
};

// Runs the handler before the widget sees an event; answering true ends the event there.
void onEvent(QWidget* widget, std::function<bool(QEvent&)> handler);

// Keeps an object until the widget and everything in it have gone.
void keepAlive(QWidget* widget, std::shared_ptr<void> object);

// Takes a widget off the screen and out of its layout, stops its bindings and deletes it later.
// Safe inside one of the widget's own handlers.
void retire(QWidget* widget);

// The nearest widget of a type, starting with the widget itself.
template <class Type>
Type* enclosing(QWidget* widget) {
  for (; widget; widget = widget->parentWidget()) {
    if (auto* found = dynamic_cast<Type*>(widget)) return found;
  }
  return nullptr;
}

}  // namespace qlm::ui

// Scrolling, with thin bars that lie over the content. Main thread only.
#pragma once

#include "app/kit/view/view.h"

class QScrollBar;

namespace qlm::ui {

// The base of everything that scrolls along one axis.
class Scroller : public Element {
 public:
  explicit Scroller(Qt::Orientation orientation);

  [[nodiscard]] Qt::Orientation orientation() const { return orientation_; }
  // The distance scrolled.
  [[nodiscard]] const Published<int>& position() const { return position_; }
  [[nodiscard]] int maximumPosition() const;
  // An animated scroll still jumps when the motion settings say so.
  void scrollTo(int position, bool animated = false);
  // Scrolls the least that brings a rectangle, in this widget's coordinates, into view.
  void reveal(const QRect& rect, bool animated = false);
  void setShowsBar(bool shows);

  // Asks for its content's length instead of expanding, and scrolls only when given less.
  void setFitsContent(bool fits);
  [[nodiscard]] int minimumHeightFor(int width) const override;

 protected:
  [[nodiscard]] bool isVertical() const { return orientation_ == Qt::Vertical; }
  [[nodiscard]] bool fitsContent() const { return fitsContent_; }
  void setContentLength(int length);
  virtual void scrolled() = 0;
  void wheelEvent(QWheelEvent* event) override;

 private:
  Qt::Orientation orientation_;
  QScrollBar* bar_;
  Published<int> position_;
  Animated glide_;
  bool showsBar_ = true;
  bool fitsContent_ = false;
};

class ScrollArea : public Scroller {
 public:
  ScrollArea(Qt::Orientation orientation, QWidget* content);

  [[nodiscard]] QWidget* content() const { return content_; }
  // Scrolls to the widget inside that has this identifier, once pending layout is done.
  void revealLater(const QString& identifier, bool animated = false);

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;
  [[nodiscard]] bool hasHeightForWidth() const override;
  [[nodiscard]] int heightForWidth(int width) const override;
  [[nodiscard]] int minimumHeightFor(int width) const override;

 protected:
  bool event(QEvent* event) override;
  void scrolled() override;

 private:
  void layOut();

  QWidget* content_;
};

class ScrollView : public ViewOf<ScrollArea> {
 public:
  using ViewOf::ViewOf;

  ScrollView fitsContent() const;
  ScrollView hidesBar() const;
  // Fades the content out into this colour at both ends.
  ScrollView softEdges(QColor ground) const;
  // Scrolls to the view with this identifier whenever it changes; empty for none.
  ScrollView reveals(Value<QString> identifier, bool animated = false) const;
};

// The content is as wide as the scroll view and at least as tall. It expands both ways.
ScrollView scrollView(QWidget* content);
// Scrolls sideways and is as tall as its content.
ScrollView scrollRow(QWidget* content);

// Brings a rectangle of a widget, such as a caret, into view in every scroller around it.
void revealInScrollers(QWidget* widget, const QRect& rect);

}  // namespace qlm::ui

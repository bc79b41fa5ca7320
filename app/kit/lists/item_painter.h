// What a painted row or tile is drawn with. Main thread only.
//
// A paint function also declares the row's buttons, so it is run without drawing too, to find what
// is under the pointer and to list the buttons for assistive tools. It must have no other effects.
#pragma once

#include "app/kit/controls/button.h"
#include "app/kit/controls/graphics.h"
#include "app/kit/theme/paint.h"

namespace qlm::ui {

struct ItemState {
  int index = 0;
  bool isHovered = false;
  bool isSelected = false;
  bool isDropTarget = false;
  bool isRenaming = false;
  bool hasKeyboard = false;  // The list has.
};

struct RowButton {
  QString id;
  QString label;  // Also its tooltip when it shows only an icon.
  Action press;
  QString icon;
  QString title;
  ButtonLook look = looks::quiet;
  bool isEnabled = true;
  bool isSelected = false;
};

class ItemPainter : public ItemState {
 public:
  // Pictures go through `pictures` when given, else through the shared cache.
  ItemPainter(QPainter& painter, const QRect& rect, const ItemState& state, std::optional<QPoint> pointer,
              bool draws, OwnPictures* pictures = nullptr);

  QPainter& painter;
  const QRect rect;  // In the list's coordinates, like every rectangle here.

  void surface(const QRect& where, const Surface& surface) const;
  void text(const QRect& where, const QString& text, const TextStyle& style = {}) const;
  void text(const QRect& where, const TextRuns& runs, const TextStyle& style = {}) const;
  void icon(const QRect& where, const QString& name, const QColor& ink, qreal size = defaultIconSize) const;
  void image(const QRect& where, const QImage& image, Fit fit = Fit::cover, qreal radius = 0) const;
  // A picture shaped ahead of time for this place (`PictureShape`); false when it was shaped for another.
  bool shaped(const QRect& where, const QImage& shaped, QSize from, Fit fit) const;
  // Takes the badge's width off the right of `from` and draws it there.
  void badge(Slices& from, const QString& word, const BadgeStyle& style = {}, int gap = 6) const;
  // The usual ground of a row: lit under the pointer, tinted when selected.
  void ground(const QRect& where, qreal radius = tokens::radiusControl) const;

  // Draws a button with an icon, a title or both. Pressing it does not select the row.
  void button(const QRect& where, const RowButton& button);
  // Declares a place that has a tooltip, an identifier or a press, and that you draw yourself.
  // Answers whether the pointer is over it.
  bool part(PaintedPart part);
  // Draws the row's name, unless it is being renamed, in which case the field goes there.
  void name(const QRect& where, const QString& text, const TextStyle& style = {});

  // False while the paint function is run only to learn what it declares.
  [[nodiscard]] bool isDrawing() const { return draws_; }

  // What the paint function declared.
  std::vector<PaintedPart> parts;
  std::optional<std::pair<QRect, Font>> namePlace;

 private:
  std::optional<QPoint> pointer_;
  bool draws_;
  OwnPictures* pictures_;
};

}  // namespace qlm::ui

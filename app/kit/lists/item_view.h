// The painted, scrolling base of long lists and grids. It knows items only by index and by what
// they say about themselves; lists.h puts types on it. Main thread only.
//
// Selection belongs to the model: the view asks for one and shows what the items then report.
// Scroll position, hover and a rename in progress follow the items' keys through every change.
#pragma once

#include <QHash>
#include <QRegion>
#include <QSet>
#include <map>
#include <memory>

#include "app/kit/controls/field.h"
#include "app/kit/layout/scroll.h"
#include "app/kit/lists/item_painter.h"
#include "platform/watch.h"

namespace qlm::ui {

struct ItemInfo {
  QString key;  // Stable and unique; the identifier if empty.
  QString id;
  QString label;
  QString value;
  QString help;
  int height = 0;  // 0: as measured, or else the list's row height or the grid's cell height.
  bool isSelected = false;
  bool isSelectable = true;
  bool spansRow = false;  // In a grid: a line of its own.

  bool operator==(const ItemInfo&) const = default;
};

struct ItemLayout {
  int rowHeight = 28;  // In a grid, what is added below each cell's picture.
  int spacing = 0;
  Insets padding;
  // A grid has as many columns as fit, or a fixed number of them; a list has neither.
  int minCellWidth = 0;
  int columns = 0;
  qreal aspect = 0;  // Of a cell's picture.
  std::optional<int> lineSpacing;
  // Each item is described and painted again only when what it read has changed, rather than all of
  // them at once: for long lists whose items follow state of their own, such as a mark that moves.
  bool followsEachItem = false;
};

// Where a drag is over the items.
struct DropPlace {
  int index = -1;       // The item under the pointer, if any.
  int gap = 0;          // The nearest place between items: 0 is before the first.
  double fraction = 0;  // How far along that item the pointer is, from 0 to 1.
  QPoint point;
};

enum class DropHint {
  refuse,
  between,  // A line in the gap.
  onto,     // The item is the target.
  whole,    // A frame round the list.
};

class ItemView : public Scroller {
 public:
  struct Handlers {
    std::function<void(ItemPainter&)> paint;
    std::function<void(const std::vector<int>&)> select;
    std::function<void(int, const Click&)> click;
    std::function<void(int)> activate;
    // The height of an item at a width, for items whose text wraps.
    std::function<int(int, int)> measure;
    std::function<void(int)> hover;
    std::function<MenuItems(int)> menu;
    std::function<std::any(const std::vector<int>&)> drag;
    std::function<DropHint(const DragPayload&, const DropPlace&)> judgeDrop;
    std::function<void(const DragPayload&, const DropPlace&)> drop;
    Action reachEnd;
  };

  // A drag held this close to the top or the bottom scrolls the list that way.
  static constexpr int dropScrollEdge = 24;

  explicit ItemView(const ItemLayout& layout);

  Handlers handlers;
  bool allowsMultipleSelection = false;
  bool revealsSelection = true;  // Scrolls to an item that the model newly selects.
  bool animatesChanges = false;  // Moved items glide and new ones fade in.
  // Each item on screen keeps the scaled pictures it drew last, for lists whose pictures are
  // drawn anew often (previews after every edit), which the shared cache would keep until it filled.
  bool keepsOwnPictures = false;

  void setItems(std::vector<ItemInfo> items);
  // The same item, described anew; in place when it keeps its key and its height, and left alone when
  // nothing in its description changed. In place it is repainted only for a change of selection: the
  // item's own painting, followed on its own, repaints it for the rest.
  void setItem(int index, ItemInfo item);
  void setItemLayout(const ItemLayout& layout);
  void acceptItemDrops();
  // Paints the surfaces of the elements around it beneath its items, down to one that is solid
  // there, and so covers itself wholly: scrolling and changing items then leave those elements
  // unpainted. Only for a view with nothing but those surfaces beneath it.
  void setPaintsGround(bool paints);

  [[nodiscard]] int count() const { return int(items_.size()); }
  // Each answers -1 for none.
  [[nodiscard]] int indexOf(const QString& key) const { return indexByKey_.value(key, -1); }
  [[nodiscard]] int indexAt(QPoint point) const;
  [[nodiscard]] QRect rectOf(int index) const;
  [[nodiscard]] std::vector<int> selectedIndexes() const;
  // The first index on screen and one past the last.
  [[nodiscard]] std::pair<int, int> visibleRange() const;
  void revealItem(const QString& key, bool animated = false);
  // Moves the selection as an arrow key would, for a search field that drives the list.
  void stepSelection(int by, bool extends = false);

  // Puts a field, identified as "rename-field", where the item's paint function put its `name`.
  // `ended` gets the text after Return or a click elsewhere, and nothing after Escape or when the
  // item goes away.
  void beginRename(const QString& key, const QString& text,
                   std::function<void(std::optional<QString>)> ended);

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] bool hasHeightForWidth() const override { return fitsContent(); }
  [[nodiscard]] int heightForWidth(int width) const override;
  [[nodiscard]] int partCount() const override { return count(); }
  [[nodiscard]] PaintedPart part(int index) const override;
  [[nodiscard]] std::vector<PaintedPart> subparts(int index) const override;
  void revealPart(int index) override { reveal(rectOf(index)); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void paintContent(QPainter& painter) override;
  [[nodiscard]] QString helpAt(QPoint point) const override;
  void scrolled() override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct Press {
    QString key;
    QPoint point;
    std::optional<QRect> button;  // The row's button that was pressed, if one was.
    bool selectsOnRelease = false;
  };

  struct Rename {
    QString key;
    QPointer<FieldElement> field;
    std::function<void(std::optional<QString>)> ended;
  };

  // Geometry and painting, in item_view.cpp.
  [[nodiscard]] bool isGrid() const { return layout_.minCellWidth > 0 || layout_.columns > 0; }
  [[nodiscard]] int columnsAt(int width) const;
  [[nodiscard]] std::vector<QRect> arrange(int width) const;
  void layOut();
  void noteReachedEnd();
  [[nodiscard]] ItemState stateOf(int index) const;
  void inspect(int index, const std::function<void(const ItemPainter&)>& use) const;
  void paintItem(QPainter& painter, int index, const QRect& rect) const;
  void forgetGoneItems();
  void paintDropHint(QPainter& painter) const;
  // The elements whose surfaces show beneath it, the lowest first; empty when it cannot cover itself.
  [[nodiscard]] std::vector<const Element*> ground() const;
  void paintGround(QPainter& painter, const std::vector<const Element*>& ground) const;
  void placeRenameField();
  void endRename(bool keeps);

  // Pointer, keys and drags, in item_view_input.cpp.
  [[nodiscard]] std::optional<PaintedPart> buttonAt(QPoint point) const;
  [[nodiscard]] DropPlace dropPlaceAt(QPoint point) const;
  void hover(std::optional<QPoint> pointer);
  void select(int index, Qt::KeyboardModifiers modifiers);
  void beginDrag(const Press& press);
  bool judgeDrop(const DragPayload& payload, QPoint point);

  ItemLayout layout_;
  std::vector<ItemInfo> items_;
  std::vector<QRect> frames_;  // Before scrolling.
  QHash<QString, int> indexByKey_;
  QHash<QString, QPoint> formerPlaces_;  // While a change is animated.
  Animated changeProgress_{1};
  std::optional<QPoint> pointer_;
  int hoveredIndex_ = -1;
  std::optional<QRect> hoveredButton_;
  std::optional<Press> press_;
  QString selectionAnchor_, selectionLead_;
  QSet<QString> draggedKeys_;
  DropHint dropHint_ = DropHint::refuse;
  DropPlace dropPlace_;
  Timer edgeScroll_;
  std::optional<Rename> rename_;
  QRegion paintRegion_;
  bool paintsGround_ = false;
  // What each item read while it was painted, by key, when items are followed one by one.
  mutable std::map<QString, std::unique_ptr<ReadTracker>> itemReads_;
  // The scaled pictures of the items on screen, by key, when the list keeps its own.
  mutable std::map<QString, OwnPictures> itemPictures_;
};

}  // namespace qlm::ui

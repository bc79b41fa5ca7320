// The transparent surface laid exactly over the stage picture. The picture is the engine's; this
// draws what the operator handles over it (the selected box's frame and handles, outlines, the
// marquee, guides and the grid, placeholders, the countdown badge and the drag readout) and turns
// presses, drags, keys and typing into calls on the stage. It owns its keys: none reaches the live
// router while it has the keyboard. It holds the typing box. Main thread only.
#pragma once

#include <QPointer>
#include <QSizeF>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

#include "app/kit/view/element.h"
#include "app/kit/view/keyboard.h"
#include "models/show/stage/stage_values.h"
#include "platform/published.h"
#include "platform/signal.h"

class QMenu;

namespace qlm {

class ShowStageModel;
class ShowTypingBox;

class ShowStageOverlay final : public ui::Element, public ui::OwnsItsKeys {
 public:
  ShowStageOverlay();
  ~ShowStageOverlay() override;

  // None unbinds. The stage that was bound ends its drag and its typing.
  void bind(ShowStageModel* stage);
  [[nodiscard]] ShowStageModel* stage() const { return stage_; }
  [[nodiscard]] ShowTypingBox& typingBox() const { return *typingBox_; }
  // The stage's picture changed: it shows the box that was typed into, and a box kept up for its
  // words goes.
  void pictureShown();
  // Called after the picture has been asked to show the typed box again: whether it already does.
  void noteBoxBack(bool isDrawn) { isBoxDrawn_ = isDrawn; }
  // Told when the video's place over the stage may have changed.
  Signal<> videoMoved;
  // Space: answers whether it played or paused the stage's video, before Space is typing.
  std::function<bool()> onSpace;

  [[nodiscard]] bool ownsKeys() const override { return stage_ != nullptr; }
  [[nodiscard]] int partCount() const override;
  [[nodiscard]] ui::PaintedPart part(int index) const override;

  // The arrangement a key asks for on the stage, or none.
  static std::optional<int> arrangementOf(const QKeyEvent& event);
  // Whether a key's characters are typing: no control character and no function key.
  static bool isTyped(const QString& text);

 protected:
  void paintContent(QPainter& painter) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  [[nodiscard]] bool isEditable() const;
  // The boxes of the slide that have a place on it, top first.
  [[nodiscard]] std::vector<ShowStageListRow> placedRows() const;
  void showTyping();

  // What the overlay draws, as values. It repaints when they change, rather than whenever the stage
  // publishes something that they are read from: each typed key publishes the typing session and
  // the panel again, and a repaint of the overlay repaints the whole stage beneath it.
  struct Scene {
    std::optional<QString> badge;
    bool editable = false;
    std::optional<ShowStageDrag> drag;
    std::vector<ShowStageRect> emptyText, emptyLink, emptyLower, outlines;
    std::optional<ShowStageBox> selected;
    std::vector<ShowStageHandleFace> handles;
    bool backgroundSelected = false;
    QSizeF size;
    bool operator==(const Scene&) const = default;
  };
  [[nodiscard]] Scene scene() const;

  QPointer<ShowStageModel> stage_;
  Scene drawn_;
  // Grows at each binding, so that the scene's watch reads the stage that is bound now.
  Published<int> bindings_;
  ShowTypingBox* typingBox_;
  Connection typingWatch_, changes_, badgeWatch_;
  bool pressed_ = false;
  bool doubleClicked_ = false;
  bool isBoxDrawn_ = true;
  QTimer* lingering_;
};

}  // namespace qlm

// Lays drawers and sheets over the console's regions, one at a time. In the console mode the output
// column stays uncovered and usable. Part of the main window; main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <map>
#include <optional>

#include "app/kit/view/value.h"

namespace qlm {

namespace ui {
class Overlay;
}

enum class ConsoleOverlay : std::uint8_t {
  outputs,
  settings,
  trashSheet,
  theme,
  collectionExport,
  collectionImport,
  getStarted,
  translations,
  listenSetup,
  updateSheet,
  assistant,
};

class OverlayHost final : public QObject {
 public:
  struct Surface {
    // Made afresh at each showing. It fills the overlay, or a sheet's card.
    ui::Builder content;
    // Makes it a sheet: a card this wide on a darkened ground, which keeps the live keys too.
    std::optional<int> sheetWidth;
    // Escape. Without this it dismisses the overlay.
    ui::Action onCancel;
    // Another surface is taking its place.
    ui::Action onDisplaced;
    // A page that needs the room: it covers the output column too.
    bool coversColumn = false;
  };

  // The overlays cover the layer, up to the column's left edge while that column shows.
  void attach(QWidget* layer, QWidget* uncoveredColumn);
  void define(ConsoleOverlay overlay, Surface surface);
  // For a surface that a model opens and closes: it shows exactly while the condition holds.
  void showWhile(ConsoleOverlay overlay, ui::Value<bool> isOpen);

  // Does nothing if it is open already, or has not been defined.
  void present(ConsoleOverlay overlay);
  void dismiss(ConsoleOverlay overlay);
  void toggle(ConsoleOverlay overlay);

  [[nodiscard]] bool isShowing(ConsoleOverlay overlay) const { return shown_() == overlay; }
  [[nodiscard]] bool isConsoleCovered() const { return shown_->has_value(); }
  // Gives Escape to what is open, unless the operator is working beside a drawer. Answers whether it did.
  bool takeEscape();

 private:
  void cancel();
  void placeHost();

  std::map<ConsoleOverlay, Surface> surfaces_;
  Published<std::optional<ConsoleOverlay>> shown_;
  QPointer<QWidget> host_;
  QPointer<QWidget> uncoveredColumn_;
  QPointer<ui::Overlay> root_;
};

}  // namespace qlm

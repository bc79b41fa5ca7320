// The console window: title bar, regions, status strip, and what lies over them. It knows no
// feature; each mounts its panes in the slots. The application owns it. Main thread only.
#pragma once

#include <QObject>
#include <QWidget>
#include <cstdint>
#include <map>
#include <memory>

#include "app/shell/window/main_menu.h"
#include "app/shell/window/overlay_host.h"
#include "models/chrome/column_widths.h"
#include "platform/published.h"

namespace qlm {

namespace ui {
class Stack;
}

class AssistantApprovalModel;
class ChromeSplitView;
class PhonesSettingsModel;
class StatusStripModel;
class ToastModel;

enum class ConsoleSlot : std::uint8_t {
  // In the title bar.
  commandBar,
  editorLiveChip,
  outputsPill,
  goLive,
  // Above the regions.
  copiedRootBanner,
  // The navigator's two halves, which stay in both modes.
  serviceList,
  dock,
  // The console's columns.
  previewQueue,
  preview,
  outputColumn,
  // The editor's columns.
  editorColumn,
  canvas,
  // At the end of the status strip.
  stripAccessory,
  updateChip,
  trashButton,
  // Floats at the foot of the regions, above everything else.
  assistantBanner,
};

class MainWindowController final : public QObject {
 public:
  MainWindowController(Preferences& preferences, StatusStripModel& statusStrip, ToastModel& toast);
  ~MainWindowController() override;

  // Its observers run with the new mode's columns already in place.
  Published<WindowMode> mode;
  MainMenuController menu;
  OverlayHost overlays;

  [[nodiscard]] bool isPreparing() const { return mode() == WindowMode::prepare; }
  // A pane fills its slot, so it draws its own card. The window then owns it.
  void mount(ConsoleSlot slot, QWidget* view);
  [[nodiscard]] QWidget* widget() const { return window_.get(); }
  // A view that lies over the editor's two columns while the editor mode shows, such as an editor
  // that needs the room of both; null takes it away. The window then owns it.
  void cover(QWidget* view);
  [[nodiscard]] QWidget* coverView() const;
  // Moves the cover's left edge to the navigator's, over the library.
  void coverNavigator(bool covers);

  // The banner where the operator answers an assistant or a phone. Mounted once; it then shows
  // itself, in front, exactly while `assistantBannerShows`.
  void mountAssistantBanner(AssistantApprovalModel& approvals);
  // Lets the banner show a phone's ask to drive, rebuilding it if it is mounted.
  void attachPhones(PhonesSettingsModel& phones);
  void syncAssistantBanner();
  [[nodiscard]] bool assistantBannerShows() const;
  [[nodiscard]] QWidget* assistantBanner() const;

  // Fades the window in, in front.
  void present();
  void hide();
  // Ahead of the models and controllers that the widgets read.
  void destroyWidgets();

 private:
  QWidget* slot(ConsoleSlot name);
  QWidget* titleBar();
  ChromeSplitView* regions();
  void restoreFrame(Preferences& preferences);
  void buildAssistantBanner();
  void scheduleBannerSync();

  ColumnWidthStore columnWidths_;
  ChromeSplitView* columns_ = nullptr;
  std::map<ConsoleSlot, ui::Stack*> slots_;
  std::unique_ptr<QWidget> window_;
  AssistantApprovalModel* assistantApproval_ = nullptr;
  PhonesSettingsModel* phonesModel_ = nullptr;
  bool isBannerSyncPending_ = false;
};

}  // namespace qlm

/*
 * Assembles the main window and owns its widgets until destroyWidgets(). The constructor creates
 * an empty Stack for each slot and records it in slots_; features later fill them through mount().
 * The mode switch writes the published mode, and its change renames the window, closes the outputs
 * overlay and moves the columns to the other mode. The assistant's banner has its own path:
 * changes in the approval and phones models schedule one deferred sync, which decides whether it
 * shows.
 */
#include "app/shell/window/main_window_controller.h"

#include <QApplication>
#include <QScreen>

#include "app/assistant/approval_banner_view.h"
#include "app/kit/controls/segmented.h"
#include "app/kit/layout/stacks.h"
#include "app/kit/window/saved_window_frame.h"
#include "app/shell/status/status_strip_view.h"
#include "app/shell/status/toast_presenter.h"
#include "models/assistant/assistant_approval_model.h"
#include "models/assistant/ui_elements.h"
#include "models/phones/phones_settings_model.h"
#include "platform/main_queue.h"
#include "app/shell/window/chrome_split_view.h"
#include "app/shell/window/navigator_split_view.h"
#include "app/shell/window/pane_column.h"
#include "app/shell/window/title_bar.h"

namespace qlm {
namespace {

using namespace ui;
using enum ConsoleSlot;

constexpr QSize smallestWindow{1024, 640};
// The same as a divider, so the gaps around the columns match those between them. In a window 1440
// wide it leaves 1424 for the split view.
constexpr int gutter = ChromeSplitView::dividerThickness;
// The banner keeps this far from the regions' sides and foot.
constexpr int bannerInset = 12;

View modeSwitch(Published<WindowMode>& mode) {
  const auto choice = [](WindowMode value) {
    // The ids are made from the raw names; the tests click "mode-live" and "mode-prepare".
    return Choice<WindowMode>{value, pillTitle(value), "mode-" + rawName(value)};
  };
  return segmented<WindowMode>({choice(WindowMode::live), choice(WindowMode::prepare)}, mode,
                               [&mode](WindowMode picked) { mode = picked; }, {.fontSize = tokens::textBody})
      .id("mg.modeSwitch")
      .label("Mode");
}

}  // namespace

MainWindowController::MainWindowController(Preferences& preferences, StatusStripModel& statusStrip,
                                           ToastModel& toast)
    : columnWidths_(preferences) {
  // The slots must exist before anything looks them up: regions() makes those of the columns, the
  // next lines the banner's, and the strip and title bar the rest.
  ChromeSplitView* columns = columns_ = regions();
  const auto overlayLayer = box(columns);
  slot(ConsoleSlot::assistantBanner)->hide();
  const auto banner = ViewOf<Stack>(slots_.at(ConsoleSlot::assistantBanner))
                          .floating()
                          .at(Qt::AlignBottom | Qt::AlignHCenter)
                          .margin({gutter + bannerInset, 0, gutter + bannerInset, bannerInset})
                          .id(QlmUiElement::assistantApproval("banner"));
  const auto workArea = overlay({.align = Align::fill, .justify = Align::fill},
                                overlayLayer.padding({gutter, 0}), toastPresenter(toast), banner)
                            .expand()
                            .margin({0, gutter});
  const auto strip =
      statusStripView(statusStrip, {.onOpenOutputs = [this] { overlays.present(ConsoleOverlay::outputs); },
                                    .accessory = slot(stripAccessory),
                                    .updateChip = slot(updateChip),
                                    .trashButton = slot(trashButton)});
  window_.reset(column({.align = Align::fill}, titleBar(), slot(copiedRootBanner), workArea, strip)
                    .id("console")
                    .role(QAccessible::Window)
                    .fill(tokens::surfaceBase));
  window_->setWindowTitle("Quillmere");
  restoreFrame(preferences);

  // The output column is handed over because overlays in the console stop at its left edge.
  overlays.attach(overlayLayer, columns->columnOf(ChromeRegion::output));
  menu.attach(window_.get());
  mode.onChange(this, [this, columns](WindowMode next) {
    // An assistant knows the window by the surface its mode shows.
    window_->setObjectName(next == WindowMode::prepare ? QlmUiSurface::editor : QlmUiSurface::console);
    // Dismissed before the columns change under it.
    overlays.dismiss(ConsoleOverlay::outputs);
    columns->setMode(next);
  });
}

MainWindowController::~MainWindowController() = default;

// Throws std::out_of_range for a slot that was never made, and for every slot once
// destroyWidgets() has cleared them.
void MainWindowController::mount(ConsoleSlot slot, QWidget* view) { slots_.at(slot)->replaceContent(view); }

void MainWindowController::cover(QWidget* view) {
  if (columns_) columns_->setCover(view);
}

QWidget* MainWindowController::coverView() const { return columns_ ? columns_->cover() : nullptr; }

void MainWindowController::coverNavigator(bool covers) {
  if (columns_) columns_->setCoverReachesNavigator(covers);
}

// Takes effect once; later calls return early. The model is kept by address, so it must outlive
// its use here. The first visibility is set directly, and later ones go through the sync.
void MainWindowController::mountAssistantBanner(AssistantApprovalModel& approvals) {
  if (!window_ || assistantApproval_) return;
  assistantApproval_ = &approvals;
  buildAssistantBanner();
  slots_.at(ConsoleSlot::assistantBanner)->setVisible(assistantBannerShows());
  approvals.waiting.onChange(this, [this](const auto&) { scheduleBannerSync(); });
  approvals.isAllowedForPlaylist.onChange(this, [this](bool) { scheduleBannerSync(); });
}

// Works before or after mountAssistantBanner(). Called first, it leaves the model for the banner
// to pick up when built; called second, it builds the banner again with the phones in it.
void MainWindowController::attachPhones(PhonesSettingsModel& phones) {
  if (phonesModel_ == &phones) return;
  phonesModel_ = &phones;
  phones.remote.onChange(this, [this](const auto&) { scheduleBannerSync(); });
  if (assistantApproval_) {
    buildAssistantBanner();
    scheduleBannerSync();
  }
}

void MainWindowController::buildAssistantBanner() {
  if (!window_ || !assistantApproval_) return;
  mount(ConsoleSlot::assistantBanner, assistantApprovalBannerView(*assistantApproval_, phonesModel_));
}

void MainWindowController::scheduleBannerSync() {
  // Several changes before the posted call runs lead to one sync. If waiting and
  // isAllowedForPlaylist both change, the first posts and the second finds the flag set.
  if (std::exchange(isBannerSyncPending_, true)) return;
  postToMain(this, [this] {
    // Cleared before the sync, so that a change made during it can schedule another.
    isBannerSyncPending_ = false;
    syncAssistantBanner();
  });
}

// Any one reason is enough: a visible approval, a permission in force for the playlist, or a phone
// asking to drive.
bool MainWindowController::assistantBannerShows() const {
  if (assistantApproval_ == nullptr) return false;
  return assistantApproval_->isVisible() || assistantApproval_->isAllowedForPlaylist() ||
         (phonesModel_ != nullptr && phonesModel_->driveAsk().has_value());
}

void MainWindowController::syncAssistantBanner() {
  QWidget* banner = assistantBanner();
  // A posted sync can run after destroyWidgets(), when the slot is gone.
  if (banner == nullptr || assistantApproval_ == nullptr) return;
  if (!assistantBannerShows()) {
    banner->hide();
    return;
  }
  banner->raise();
  banner->show();
}

QWidget* MainWindowController::assistantBanner() const {
  const auto found = slots_.find(ConsoleSlot::assistantBanner);
  return found == slots_.end() ? nullptr : found->second;
}

void MainWindowController::present() {
  // The fade is set up before show(), so that it starts from 0 and not from a full window.
  fadeWindow(window_.get(), 0, 1, MotionToken::popIn);
  window_->setFocus();
  window_->show();
  window_->activateWindow();
}

void MainWindowController::hide() {
  // Takes the keyboard from whichever child had it before the window goes.
  window_->setFocus();
  window_->hide();
}

// columns_ is cleared before the window dies, so cover() and its kin do nothing from then on. The
// slots belong to the window and dangle after the reset, hence the clear. The last line carries
// out pending deleteLater() calls now, without waiting for the event loop.
void MainWindowController::destroyWidgets() {
  stopWatching(window_.get());
  columns_ = nullptr;
  window_.reset();
  slots_.clear();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Call it once for each name: a second call would make mount() fill the newer Stack and leave the
// first one empty. The Stack has no parent until it is laid out.
QWidget* MainWindowController::slot(ConsoleSlot name) { return slots_[name] = new Stack; }

QWidget* MainWindowController::titleBar() {
  const auto wallCluster =
      row({.spacing = 8}, slot(editorLiveChip), slot(outputsPill)).id("title-bar-wall-cluster");
  // Qualified because the member function of the same name would hide the free one.
  return qlm::titleBar(row({.spacing = 8}, menu.button(), modeSwitch(mode)), slot(commandBar),
                       row({.spacing = 8}, wallCluster, slot(goLive)));
}

ChromeSplitView* MainWindowController::regions() {
  const auto pane = [this](ConsoleSlot name) -> QWidget* { return box(slot(name)); };
  auto* navigator = new NavigatorSplitView(pane(serviceList), pane(dock), columnWidths_, mode);
  auto* previews = paneColumn(pane(previewQueue), pane(preview));
  // All five regions are needed, whichever mode is shown: the split view looks columns up with
  // at(). Both split views share columnWidths_, which must outlive them.
  return new ChromeSplitView({{ChromeRegion::navigator, navigator},
                              {ChromeRegion::preview, previews},
                              {ChromeRegion::output, pane(outputColumn)},
                              {ChromeRegion::editor, pane(editorColumn)},
                              {ChromeRegion::canvas, pane(ConsoleSlot::canvas)}},
                             columnWidths_);
}

void MainWindowController::restoreFrame(Preferences& preferences) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // The panes' wishes must not push the window beyond a small screen.
  window_->layout()->setSizeConstraint(QLayout::SetNoConstraint);
  // On a screen with 1280 by 600 available the minimum becomes 1024 by 600.
  window_->setMinimumSize(smallestWindow.boundedTo(screen.size()));
  // When a frame was saved it stands, and the first-run size below is skipped.
  if (SavedWindowFrame::remember(window_.get(), preferences, "NSWindow Frame mg.main.window")) return;
  // Only the window manager knows how much of the screen its frame needs.
  window_->setGeometry(screen);
  window_->setWindowState(Qt::WindowMaximized);
}

}  // namespace qlm

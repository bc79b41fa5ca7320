/*
 * Stacks the service list's pane in one column: the band, the notice that the live playlist is
 * elsewhere, the chips, the list with its empty-state text over it, and the edit hint. Texts and
 * visibility are functions over the live model, so the strips come and go with its state. The
 * controller is itself the hooks object handed to the list and the menus. view() fills the
 * pointers that the two setters and the add menu use.
 */
#include "app/service/service_list_view_controller.h"

#include "app/kit/kit.h"
#include "app/service/service_list_menus.h"
#include "app/service/service_list_outline.h"
#include "models/live/live_model.h"

namespace qlm {
namespace {

using namespace ui;

View awayStrip(LiveModel& live) {
  return row({.spacing = 8, .padding = {16, 6}},
             text([&] { return live.catalogue.liveAwayNotice().value_or(QString()); }, 11, tokens::accentAmberText)
                 .id("service-list-away"),
             spacer(),
             button("Back to it", [&] { live.catalogue.returnToLivePlaylist(); }).rigid().id("service-list-back"))
      .visible([&] { return live.catalogue.liveAwayNotice().has_value(); });
}

View emptyState(const LiveModel& live) {
  return column({.spacing = 6, .padding = {12, 0}, .align = Align::fill},
                text("No playlist loaded", 11.5, tokens::textPrimary, Weight::semibold)
                    .centered()
                    .id("service-list-empty"),
                text("Pick one from the menu above.", 11, tokens::textSecondary)
                    .centered()
                    .id("service-list-empty-detail"))
      .passThrough()
      .visible([&] { return !live.playlist.isOpen(); });
}

View editHint(const ServiceListEditor& editor) {
  return text([&] { return editor.editHint->value_or(QString()); }, 11, tokens::accentAmberText)
      .wrap(2)
      .padding({16, 6})
      .visible([&] { return editor.editHint->has_value(); })
      .id("service-list-edit-hint");
}

}  // namespace

// The painter is given references to the row style and the pictures. Both are declared ahead of it
// in the class, so they are built before it and destroyed after it, and that order must stay.
ServiceListViewController::ServiceListViewController(LiveModel& live, CoreClient& core, Preferences& preferences,
                                                     WorkQueue& pictureQueue, ServiceMediaSource media)
    : band(live),
      live_(live),
      rowStyle_(preferences),
      rowPictures_(core, pictureQueue),
      painter_(live, rowStyle_, rowPictures_, std::move(media)) {
  live.themesChanged.connect(this, [this](const LiveModel::Ids& themes) { rowPictures_.themesChanged(themes); });
  // Each time the playlist resolves, the thumbnails are told its current items together with its
  // id.
  live.playlist.resolved.connect(
      this, [this] { rowPictures_.retain(live_.playlist.items(), live_.playlist.playlistId()); });
}

QWidget* ServiceListViewController::view() {
  // One source serves rows that have no cue menu and the space around the rows. It builds the menu
  // anew at each call, so the enabled flags are current.
  const MenuSource add = [this] { return listMenu(); };
  return column({.align = Align::fill},
                band.view(row({.spacing = 6}, rowStyleButton(), row().store(accessories_))), divider(),
                awayStrip(live_), column({.align = Align::fill}).id("service-list-chip-row").store(chips_),
                overlay(serviceListOutline(live_, painter_, *this, add).store(outline_), emptyState(live_))
                    .contextMenu(add),
                editHint(live_.editor))
      .expand();
}

View ServiceListViewController::rowStyleButton() {
  return iconButton([this] { return rowStyle_.toggleIcon(); }, [this] { return rowStyle_.toggleName(); },
                    [this] {
                      // The snapshot has to come before the toggle, since it must show the rows in
                      // their old style as it fades.
                      fadeOutSnapshot(outline_);
                      rowStyle_.toggle();
                    })
      .id("service-list-row-style");
}

void ServiceListViewController::setBandAccessories(QWidget* accessories) {
  // accessories_ is used without a check, so view() must have been called.
  accessories_->replaceContent(accessories);
}

void ServiceListViewController::setChips(QWidget* chips) { chips_->replaceContent(chips); }

MenuItems ServiceListViewController::listMenu() { return addMenu(live_, *this, outline_); }

// Goes the same way as the list's own key, so the undoFirst hook gets its turn here too.
void ServiceListViewController::undo() { undoInServiceList(live_, *this); }

void ServiceListViewController::redo() { live_.editor.redo(); }

}  // namespace qlm

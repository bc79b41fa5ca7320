// The service list: the open playlist, in which the operator orders and fires a service's items,
// under the band that names it. The application owns it, and it outlives its view. Main thread only.
#pragma once

#include <QObject>
#include <QPointer>

#include "app/service/playlist_band.h"
#include "app/service/service_list_hooks.h"
#include "app/service/service_row_painter.h"
#include "models/service/row_style.h"
#include "models/service/row_thumbnails.h"

namespace qlm {

namespace ui {
class Stack;
}

class ServiceListViewController : public QObject, public ServiceListHooks {
 public:
  ServiceListViewController(LiveModel& live, CoreClient& core, Preferences& preferences, WorkQueue& pictureQueue,
                            ServiceMediaSource media);

  PlaylistBand band;

  // Call once, ahead of the three below.
  [[nodiscard]] QWidget* view();

  // Buttons at the end of the band, after the row style toggle.
  void setBandAccessories(QWidget* accessories);
  // A row between the band and the list, which takes no room while `chips` is hidden.
  void setChips(QWidget* chips);
  // The add menu.
  [[nodiscard]] ui::MenuItems listMenu();

  // What Ctrl+Z and Ctrl+Shift+Z do in the list, for the window to offer where no control takes them.
  void undo();
  void redo();

 private:
  [[nodiscard]] ui::View rowStyleButton();

  LiveModel& live_;
  PlaylistRowStylePreference rowStyle_;
  PlaylistRowThumbnails rowPictures_;
  ServiceRowPainter painter_;
  QPointer<ui::Element> outline_;
  QPointer<ui::Stack> accessories_;
  QPointer<ui::Stack> chips_;
};

}  // namespace qlm

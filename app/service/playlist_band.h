// The strip above the service list. It names the open playlist and opens the switcher, and it is
// where a playlist is made, copied, renamed and deleted. Main thread only.
#pragma once

#include <functional>

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/kit/popups/menu.h"
#include "app/kit/view/view.h"

namespace qlm {

namespace ui {
class FieldElement;
class Pressable;
}  // namespace ui
class LiveModel;

// How the go-live button points at the playlist that it would put on air.
enum class ActHighlight : std::uint8_t { none, hover, armed };

class PlaylistBand : public QObject {
 public:
  static constexpr int height = 42;

  explicit PlaylistBand(LiveModel& live) : live_(live) {}

  Published<ActHighlight> actHighlight;
  // Exports the open playlist, by id and name. Without it the item is left out.
  std::function<void(std::uint64_t, const QString&)> onExportPlaylist;

  // Call once. The accessories sit at the strip's trailing end.
  [[nodiscard]] ui::View view(QWidget* accessories);

  // False when the band is not on screen.
  bool openSwitcher();
  [[nodiscard]] bool isSwitcherOpen() const;
  // Makes one, opens it and starts naming it.
  void newPlaylist();

 private:
  [[nodiscard]] ui::View titleButton();
  [[nodiscard]] ui::View nameField();
  [[nodiscard]] std::vector<ui::MenuItems> acts();
  void open(std::uint64_t playlist);
  void openAndName(std::optional<std::uint64_t> playlist);
  void beginRenaming();
  void confirmDeletion();

  LiveModel& live_;
  Published<bool> isRenaming_;
  // What was typed for one playlist must never rename another.
  std::uint64_t renamingPlaylist_ = 0;
  QPointer<QWidget> strip_;
  QPointer<ui::Pressable> button_;
  QPointer<ui::FieldElement> field_;
  QPointer<ui::Popover> switcher_;
};

}  // namespace qlm

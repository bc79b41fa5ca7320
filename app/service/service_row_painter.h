// Paints the service list's rows: item cards with their on-air, next and selected marks, section
// plates, and the tint over rows that were just added. Main thread only.
#pragma once

#include <QImage>
#include <QObject>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "app/kit/motion/motion.h"
#include "app/kit/theme/paint.h"
#include "models/live/outline/nodes.h"
#include "models/live/outline/service_selection.h"
#include "models/media/media_row.h"
#include "platform/scheduler.h"

namespace qlm {

namespace ui {
class ItemPainter;
}
class LiveModel;
class PlaylistRowStylePreference;
class PlaylistRowThumbnails;

// Where the rows get what the live model does not know about a media item.
struct ServiceMediaSource {
  std::function<std::optional<MediaRow>(std::uint64_t media)> row;
  std::function<QImage(const MediaRow&)> picture;
};

class ServiceRowPainter : public QObject {
 public:
  static constexpr int itemRowHeight = 48;
  static constexpr int sectionRowHeight = 34;

  ServiceRowPainter(const LiveModel& live, const PlaylistRowStylePreference& style,
                    PlaylistRowThumbnails& pictures, ServiceMediaSource media);

  void paint(ui::ItemPainter& row, const ServiceListSectionNode& section) const;
  void paint(ui::ItemPainter& row, const ServiceItem& item) const;

  // "On air · 2 of 6", "Next" or nothing.
  [[nodiscard]] QString badgeOf(const ServiceListItemNode& item) const;
  // As the row's marks have it, which follow the model's selection within the turn.
  [[nodiscard]] bool isSelected(int row) const { return marksOf(row).selected.contains(row); }

 private:
  // Everything about the rows whose change is faded.
  struct Marks {
    std::uint64_t playlist = 0;
    std::optional<int> onAir;
    std::optional<int> onAirSlide;
    std::optional<int> next;
    RowSet selected;
    std::set<QStringList> shut;

    [[nodiscard]] ui::Surface cardPaint(int row) const;
    bool operator==(const Marks&) const = default;
  };

  [[nodiscard]] Marks readMarks() const;
  void followMarks();
  // A row reads only its own marks, and a section only the folds, so that a change repaints the rows it
  // concerns.
  [[nodiscard]] const Marks& marksOf(int row) const;
  [[nodiscard]] const Marks& foldMarks() const;
  void remark(const RowSet& rows) const;
  void followVideo();
  void reveal(const std::optional<AddedRows>& added);
  [[nodiscard]] bool isFresh(int row) const;
  [[nodiscard]] ui::Surface cardOf(int row) const;
  void paintTile(ui::ItemPainter& row, ui::Slices& line, const ServiceListItemNode& item,
                 const std::optional<MediaRow>& media, bool isOnAir) const;
  void paintWords(ui::ItemPainter& row, const QRect& card, QRect room, const ServiceListItemNode& item,
                  const std::optional<MediaRow>& media, bool isOnAir) const;

  const LiveModel& live_;
  const PlaylistRowStylePreference& style_;
  PlaylistRowThumbnails& pictures_;
  const ServiceMediaSource media_;

  Marks formerMarks_;
  Marks marks_;
  mutable std::map<int, Changes> rowMarks_;
  Changes foldMarks_;
  ui::Animated markFade_{1};

  AddedRows fresh_;
  ui::Animated freshArrival_{1};
  ui::Animated freshRise_{0};
  ui::Animated freshTint_{0};
  Timer tintHold_;

  Changes videoTime_;
  Timer videoTick_;
};

}  // namespace qlm

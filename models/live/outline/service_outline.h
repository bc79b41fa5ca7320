// The open playlist as the service list shows it: its rows, which are folded away, which are on air
// and next, and whether the list may scroll. Part of LiveModel; main thread only.
#pragma once

#include <QObject>
#include <optional>
#include <set>
#include <vector>

#include "models/live/live_state.h"
#include "models/live/open_playlist.h"
#include "platform/scheduler.h"

namespace qlm {

class ServiceOutline : public QObject {
 public:
  static constexpr Seconds manualScrollGrace{5.0};

  ServiceOutline(const LiveState& state, const OpenPlaylist& playlist, const Scheduler& clock);

  Published<std::vector<ServiceListRowNode>> serviceRows;
  // By their paths of names, so that they outlast edits and reopening.
  Published<std::set<QStringList>> collapsedSections;

  [[nodiscard]] bool isCollapsed(const ServiceListSectionNode& section) const;
  void toggleSection(const ServiceListSectionNode& section);

  // Set only when what is on air came from a row of the open playlist; so are the marks below.
  [[nodiscard]] std::optional<LivePosition> onAirRow() const;
  [[nodiscard]] bool isCurrent(const ServiceListItemNode& item) const;
  [[nodiscard]] bool isCurrent(const ServiceListSlideNode& slide) const;
  [[nodiscard]] bool isNext(const ServiceListItemNode& item) const;
  [[nodiscard]] bool isNext(const ServiceListSlideNode& slide) const;
  // The index of the slide on air, when it is one of this item's.
  [[nodiscard]] std::optional<int> slidePosition(const ServiceListItemNode& item) const;

  // Holds off following the cue on air for a while.
  void operatorScrolled();
  [[nodiscard]] bool shouldScrollCurrentIntoView(bool currentRowIsVisible) const;

 private:
  void rebuild();

  const LiveState& state_;
  const OpenPlaylist& playlist_;
  const Scheduler& clock_;
  std::optional<std::uint64_t> lastManualScrollNs_;
};

}  // namespace qlm

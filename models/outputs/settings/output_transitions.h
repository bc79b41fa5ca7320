// The transitions that every output runs unless a theme, an item or a slide has its own. It only
// ever shows what the engine holds. Part of OutputSettingsModel; main thread only.
#pragma once

#include <map>

#include "models/outputs/output_topology.h"
#include "models/outputs/settings/output_requests.h"
#include "models/transitions/transition_pick.h"
#include "models/transitions/transition_rows.h"

namespace qlm {

class OutputTransitions {
 public:
  OutputTransitions(const OutputRequests& requests, const Published<OutputRows>& rows,
                    std::function<void()> reloadSettings)
      : requests_(requests), rows_(rows), reloadSettings_(std::move(reloadSettings)) {}

  Published<TransitionRowKey> selectedTransitionRow{TransitionMoment::words};
  Published<bool> transitionsHelpOpen;

  [[nodiscard]] TransitionPick pick(TransitionRowKey row) const;
  [[nodiscard]] QStringList transitionsHelpLines() const;

  // Each answers whether the engine took a change. A moment's pick that changes nothing is not sent.
  bool setPick(TransitionRowKey row, const TransitionPick& pick);
  bool setClearing(ClearingControl control, const TransitionPick& pick);
  bool setPlaying(TransitionMoment moment, const TransitionPick& pick);

  void apply(const pb::GetSettingsResponse& settings);

 private:
  using Picks = std::map<TransitionRowKey, TransitionPick>;

  [[nodiscard]] Picks picksWith(TransitionRowKey row, const TransitionPick& pick) const;
  bool sendThenRead(const auto& request);

  const OutputRequests& requests_;
  const Published<OutputRows>& rows_;
  const std::function<void()> reloadSettings_;
  // A row without an entry has the built-in pick.
  Published<Picks> picks_;
};

}  // namespace qlm

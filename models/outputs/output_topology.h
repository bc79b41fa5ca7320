// What follows from the engine's picture of outputs and screens. Pure.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "models/outputs/output_row.h"

namespace qlm {

using OutputRows = std::vector<OutputRow>;

// The screens as the desktop reports them. The engine knows only those that carry a window.
struct PhysicalScreens {
  int count = 0;
  // Of the primary screen, where the operator works.
  QString menuBarScreenName;
  std::string menuBarScreenHash;

  [[nodiscard]] bool isMenuBarScreen(const pb::ScreenIdentity& screen) const;
  bool operator==(const PhysicalScreens&) const = default;
};

// Stream and Preview outputs are of use without a screen.
[[nodiscard]] bool isHeadlessKind(pb::OutputKind kind);
// Its name, or else where it stands.
[[nodiscard]] QString screenLabel(const pb::ScreenIdentity& screen);

// Null when there is none with that id.
[[nodiscard]] const OutputRow* findOutput(const OutputRows& rows, std::uint64_t id);
[[nodiscard]] const pb::Output* findOutput(const pb::OutputTopologyChanged& topology, std::uint64_t id);

// Their render states are left at `ok`.
[[nodiscard]] OutputRows outputRows(const pb::OutputTopologyChanged& topology,
                                    const PhysicalScreens& physical, bool includeMenuBarScreen);
// The hash of the screen on which an output's picture is now drawn.
[[nodiscard]] std::optional<std::string> presentedScreen(std::uint64_t output,
                                                         const pb::OutputTopologyChanged& topology);
// When the selected output has gone, the one that followed it, or else the one before it.
[[nodiscard]] std::uint64_t carrySelection(const OutputRows& previous, const OutputRows& next,
                                           std::uint64_t selected);
// Those on which no output is saved or stands in.
[[nodiscard]] std::vector<pb::ScreenIdentity> spareScreens(std::vector<pb::ScreenIdentity> screens,
                                                           const OutputRows& rows);

struct ScreensInUse {
  int audience = 0;
  int stage = 0;
  bool operator==(const ScreensInUse&) const = default;
};
[[nodiscard]] ScreensInUse screensInUse(const OutputRows& rows);

}  // namespace qlm

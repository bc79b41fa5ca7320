// The desktop's displays, and where the operator works among them. Main thread only.
#pragma once

#include <optional>
#include <vector>

#include "models/outputs/output_topology.h"
#include "render/output/output_settings.h"

class QWindow;

namespace qlm::Displays {

using Id = std::uint32_t;

// The primary display first.
[[nodiscard]] std::vector<Id> all();
[[nodiscard]] PhysicalScreens physicalScreens();
// Whether another display shows the same part of the desktop.
[[nodiscard]] bool isMirrored(std::optional<Id> display);

// The window that the operator works in, even while another application has the keyboard. Null
// when none is on show.
[[nodiscard]] QWindow* operatorWindow();
[[nodiscard]] std::optional<Id> operatorWindowDisplay();
// That of the operator's window, or else the primary one.
[[nodiscard]] std::optional<Id> operatorDisplayID();

// An output stays behind the console on the operator's own display, unless the room sees that too.
[[nodiscard]] OutputPlacement placement(std::optional<Id> screen, std::optional<Id> operatorDisplay,
                                        bool isMirrored);

}  // namespace qlm::Displays

// The heard strip: one card in the dock with the listening state and its controls, the suggestions
// Listen heard, newest first, and a line for the last refusal. While the dock searches it folds to
// one line so that the results keep their room. It keeps only whether it was unfolded, whether its
// panel is open and its width; every control is one model call. Main thread only.
#pragma once

#include "app/kit/controls/button.h"

namespace qlm {

class HeardStripModel;
class ListenDockState;
class ListenModel;

// Above this many rows the list scrolls in a fixed height, or less where the dock is short.
inline constexpr int heardRowsWithoutScroll = 3;
inline constexpr int heardScrollHeight = 172;
// What the list gives up to the deck above it in a small window.
inline constexpr int heardScrollMinimum = 52;
// How often expired suggestions are dropped.
inline constexpr double heardPruneSeconds = 5;

ui::View heardStripView(ListenModel& listen, HeardStripModel& heard, ListenDockState& dock);

// The button that pauses and resumes, its dot breathing while Listen hears.
ui::Button listeningPill(ListenModel& listen, ui::Value<bool> compact);

}  // namespace qlm

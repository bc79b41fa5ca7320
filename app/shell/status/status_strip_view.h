// The strip along the bottom of the console: a dot for each output, a chip for each thing that is
// wrong or has just happened, and room for other features' controls. Main thread only.
#pragma once

#include "app/kit/view/view.h"

namespace qlm {

class StatusStripModel;

struct StatusStripSlots {
  // Pressing an output's dot.
  ui::Action onOpenOutputs;
  // Shown at the strip's end, in this order.
  QWidget* accessory = nullptr;
  QWidget* updateChip = nullptr;
  QWidget* trashButton = nullptr;
};

ui::View statusStripView(StatusStripModel& model, const StatusStripSlots& slots);

}  // namespace qlm

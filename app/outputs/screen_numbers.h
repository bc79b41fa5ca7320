// Shows a big number on every screen for a moment, over the outputs too, to tell the screens apart.
// The application owns it; main thread only.
#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "platform/scheduler.h"

namespace qlm {

class ScreenNumbers {
 public:
  static constexpr Seconds lifetime{3};

  // Counts from the left. Showing them again starts their time afresh.
  void show();

 private:
  std::vector<std::unique_ptr<QWidget>> cards_;
  Timer expiry_;
};

}  // namespace qlm

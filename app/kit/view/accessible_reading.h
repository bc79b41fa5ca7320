// A reading of many accessible objects at once. Main thread only.
#pragma once

namespace qlm::ui {

// While one is alive, the kit's accessible objects keep what they have read of their element and
// its painted parts, and answer the same again: for a reader that takes a whole window in one
// go and changes nothing while it reads. A painted row's parts are learnt by running its paint
// function, which every question about one of them would otherwise do again. Readings may nest;
// what was kept is not used again once the outermost one ends.
class AccessibleReading {
 public:
  AccessibleReading();
  ~AccessibleReading();
  AccessibleReading(const AccessibleReading&) = delete;
  AccessibleReading& operator=(const AccessibleReading&) = delete;

  // The number of the reading under way, or 0 when there is none; each reading has a new one.
  [[nodiscard]] static unsigned current();
};

}  // namespace qlm::ui

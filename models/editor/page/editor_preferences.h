// What the editor pages remember from one run to the next. The application owns the one instance.
// Main thread only.
#pragma once

#include "platform/desktop/preferences.h"
#include "platform/published.h"

namespace qlm {

class EditorPreferences {
 public:
  static constexpr const char* detailsOpenKey = "qlm.editor.detailsOpen";

  explicit EditorPreferences(Preferences& store)
      : store_(store), detailsOpen_(store.flag(detailsOpenKey).value_or(true)) {}

  [[nodiscard]] bool detailsOpen() const { return detailsOpen_(); }
  void setDetailsOpen(bool open) {
    detailsOpen_ = open;
    store_.set(detailsOpenKey, open);
  }
  void toggleDetails() { setDetailsOpen(!detailsOpen()); }

 private:
  Preferences& store_;
  Published<bool> detailsOpen_;
};

}  // namespace qlm

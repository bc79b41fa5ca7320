// The box that each picture or video had before it became its slide's background, so that it can go
// back there. It is never stored, and lasts as long as the core. The dispatcher owns it; any thread.
#pragma once

#include <map>

#include "core/qlm-base/guarded.h"
#include "core/qlm-domain/show/show.h"

namespace qlm_ffi {

class RememberedBoxes {
 public:
  using OfShow = std::map<qlm_domain::SlideId, qlm_domain::Rect>;

  [[nodiscard]] OfShow of(qlm_domain::ShowId show) const;
  void replace(qlm_domain::ShowId show, OfShow boxes);
  // Forgets the boxes of slides that no longer have a background, as after an undo.
  void prune(const qlm_domain::Show& show);

 private:
  qlm_base::Guarded<std::map<qlm_domain::ShowId, OfShow>> shows_;
};

}  // namespace qlm_ffi

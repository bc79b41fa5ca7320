// The line under a preview: a strong lead and the rest. A plain value.
#pragma once

#include <QString>

namespace qlm {

struct SlideCaption {
  QString lead;
  QString rest;

  [[nodiscard]] QString text() const { return lead + ' ' + rest; }
  bool operator==(const SlideCaption&) const = default;
};

}  // namespace qlm

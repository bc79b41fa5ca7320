// Whether a page is telling the operator that a save failed, and why. A plain value.
#pragma once

#include <QString>

#include "core/qlm-proto/messages.h"

namespace qlm {

struct SaveFailureBanner {
  static inline const QString lead = "Couldn't save the last change.";
  static inline const QString retryTitle = "Try again";

  bool isShowing = false;
  QString reason;
  // These two let a view tell a fresh appearance from a further failure while it is showing.
  int appearances = 0;
  int shakes = 0;

  // A failure without an error text keeps the earlier reason.
  void observe(pb::SaveState state, const QString& error);
  void retry() { isShowing = false; }
  [[nodiscard]] QString message() const;

  bool operator==(const SaveFailureBanner&) const = default;
};

}  // namespace qlm

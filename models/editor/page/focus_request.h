// A wish for the keyboard, which waits until a view is there to honour it. Main thread only.
#pragma once

#include "platform/published.h"

namespace qlm {

class FocusRequest {
 public:
  void request() { isPending_ = true; }
  // True once for each request.
  bool take() { return isPending_() && isPending_.set(false); }

 private:
  Published<bool> isPending_;
};

}  // namespace qlm

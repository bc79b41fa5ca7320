// Shows the toast model's one toast. Main thread only.
#pragma once

#include "app/kit/view/view.h"

namespace qlm {

class ToastModel;

// A layer for an overlay stack: it sits centred, just under the stack's top.
ui::View toastPresenter(ToastModel& model);

}  // namespace qlm

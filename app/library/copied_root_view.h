// The banner that asks what a copied library folder is. It takes no room while there is nothing to
// ask. The model must outlive it. Main thread only.
#pragma once

#include "app/kit/view/view.h"

namespace qlm {

class CopiedRootModel;

ui::View copiedRootView(CopiedRootModel& model);

}  // namespace qlm

// The banner at the foot of the console where the operator answers whoever wants to act on the
// live service from outside: an assistant's waiting request, its allowance for the playlist, and a
// phone asking to drive. It draws only what the two models publish. Main thread only.
#pragma once

#include "app/kit/view/view.h"

namespace qlm {

class AssistantApprovalModel;
class PhonesSettingsModel;

// Without a phones model there is no ask row.
ui::View assistantApprovalBannerView(AssistantApprovalModel& approvals, PhonesSettingsModel* phones);

}  // namespace qlm

// The Get started dialog: the steps in a sidebar, the current step's page above a footer, and a close
// button. Everything it shows comes from the OnboardingModel. Main thread only.
#pragma once

#include "app/kit/view/view.h"

namespace qlm {

class OnboardingModel;

inline constexpr int onboardingDialogWidth = 800;
inline constexpr int onboardingDialogHeight = 540;

[[nodiscard]] ui::View onboardingDialog(OnboardingModel& onboarding);

}  // namespace qlm

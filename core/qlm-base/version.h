// The one version text of this build ("1.0.0-beta.3"), from the build setting QLM_VERSION_TEXT: the
// engine answers it, the updater compares releases with it and the release tool writes it into
// the release's manifest. Plain constants; any thread.
#pragma once

#include <string_view>

#include "build_version.inc"

namespace qlm_base {

inline constexpr std::string_view version_text = QLM_VERSION_TEXT_VALUE;
// Who a release folder belongs to: its manifest names this.
inline constexpr std::string_view app_id = QLM_APP_ID_VALUE;

}  // namespace qlm_base

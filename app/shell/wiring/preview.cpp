#include "app/shell/wiring/wiring.h"

namespace qlm::wiring {

void buildPreview(Application&) {}

void mountPreview(Application&) {}

}  // namespace qlm::wiring

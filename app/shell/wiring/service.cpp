#include "app/shell/wiring/wiring.h"

namespace qlm::wiring {

void mountService(Application&) {}

}  // namespace qlm::wiring

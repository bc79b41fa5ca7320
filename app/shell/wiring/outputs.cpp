#include "app/shell/wiring/wiring.h"

namespace qlm::wiring {

void buildOutputs(Application&) {}

void mountOutputs(Application&) {}

}  // namespace qlm::wiring

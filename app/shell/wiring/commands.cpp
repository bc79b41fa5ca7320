#include "app/shell/wiring/wiring.h"

namespace qlm::wiring {

void buildCommands(Application&) {}

void mountCommands(Application&) {}

}  // namespace qlm::wiring

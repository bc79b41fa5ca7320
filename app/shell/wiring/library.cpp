#include "app/shell/wiring/wiring.h"

namespace qlm::wiring {

void buildLibrary(Application&) {}

void mountLibrary(Application&) {}

}  // namespace qlm::wiring

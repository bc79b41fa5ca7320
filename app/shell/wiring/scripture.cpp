#include "app/shell/wiring/wiring.h"

namespace qlm::wiring {

void buildScripture(Application&) {}

void mountScripture(Application&) {}

}  // namespace qlm::wiring

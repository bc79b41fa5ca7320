#include "app/shell/wiring/wiring.h"

namespace qlm::wiring {

void buildEditor(Application&) {}

void mountEditor(Application&) {}

}  // namespace qlm::wiring

#include "app/shell/wiring/wiring.h"

namespace qlm::wiring {

void buildMedia(Application&) {}

void mountMedia(Application&) {}

}  // namespace qlm::wiring

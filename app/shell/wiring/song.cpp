#include "app/shell/wiring/wiring.h"

namespace qlm::wiring {

void buildSong(Application&) {}

void mountSong(Application&) {}

}  // namespace qlm::wiring

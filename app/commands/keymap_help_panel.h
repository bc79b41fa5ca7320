// The floating window that lists every command of the key map. Main thread only.
#pragma once

#include <memory>

class QWidget;

namespace qlm {

// Not yet shown. Showing it leaves the keyboard where it is.
[[nodiscard]] std::unique_ptr<QWidget> makeKeymapHelpPanel();

}  // namespace qlm

// The title bar's "Find or do anything": shaped like a search field, but only a way into the command
// palette. Main thread only.
#pragma once

#include <functional>

class QWidget;

namespace qlm {

[[nodiscard]] QWidget* commandBar(std::function<void()> onActivate);

}  // namespace qlm

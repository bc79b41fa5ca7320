// The small window that says, in one sentence, why there is no console. Main thread only.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

namespace qlm {

// The window is shown, in front, when this returns.
[[nodiscard]] std::unique_ptr<QWidget> showFailureWindow(const QString& message,
                                                         std::function<void()> onClose);

}  // namespace qlm

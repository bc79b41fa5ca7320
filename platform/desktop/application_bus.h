// The program's name on the session bus, through which a second copy started with files hands them
// to the copy that is running (the desktop's Application interface, method Open) and then leaves.
// Main thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QUrl>
#include <functional>

namespace qlm {

inline constexpr const char* applicationBusName = "org.quillmere.Quillmere";
inline constexpr const char* applicationBusPath = "/org/quillmere/Quillmere";

// Takes the name and answers Open with `open`, for as long as `context` lives. False when there is
// no session bus or another copy holds the name.
bool serveApplicationBus(QObject* context, std::function<void(const QList<QUrl>&)> open);

// Asks the running copy to open the files. False when none answered.
[[nodiscard]] bool handToRunningCopy(const QList<QUrl>& files);

}  // namespace qlm

// The name of a media file as a title. Pure.
#pragma once

#include <QString>

namespace qlm {

// "Easter_intro--loop.mp4" reads "Easter intro loop".
[[nodiscard]] QString prettifiedMediaStem(const QString& fileName);

}  // namespace qlm

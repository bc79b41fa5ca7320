// The one table of words that name the platform. Any thread.
//
// The product's texts are written in the words of its first platform. `worded` gives their form
// here: "Show in Finder" becomes "Show in Folder", "This Mac's screen" becomes "This computer's
// screen" and "Audience (⇧⌘P)" becomes "Audience (Ctrl+Shift+P)". Pass it the fixed part of a text
// only, never a name that the operator typed.
#pragma once

#include <QString>

namespace qlm {

[[nodiscard]] QString worded(QString written);

}  // namespace qlm

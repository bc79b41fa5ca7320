// Keys typed while the keyboard is on its way from one control to another: from a title to the
// words under it, say, which are built or focused a turn or two later. Without this, keys typed at
// full speed in between would go to a control that is leaving, or to nothing. Main thread only.
#pragma once

namespace qlm {

// From now on every key that the window system sends is kept, until `deliverHeldKeys`, a click, or
// a couple of seconds at most.
void holdKeys();

// Gives the kept keys, in order, to whatever has the keyboard now, and stops keeping them. Does
// nothing when no keys are held.
void deliverHeldKeys();

}  // namespace qlm

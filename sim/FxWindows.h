#pragma once
// An FX's floating window: a window of the headless window system, owned by REAPER's main window.

#include "sim/FxLookup.h"

namespace sim {

// Opens the window when it is not open and makes it the active window (REAPER's focused FX stays as it is);
// announces it open.
void showFloatingWindow(Host& host, const FxLocation& fx);
// Closes an open window and announces it closed; nothing for a closed one.
void closeFloatingWindow(Host& host, const FxLocation& fx);

}  // namespace sim

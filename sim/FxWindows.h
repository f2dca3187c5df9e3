#pragma once
// An FX's floating window: a top-level window of the headless window system, owned by REAPER's main window. When the
// FX is an instance of the current VST host, the plug-in's editor opens inside it with the window and closes before
// the window goes.

#include "sim/FxLookup.h"

namespace sim {

// Opens the window when it is not open (with the plug-in's editor, if it has one) and makes it the active window
// (REAPER's focused FX stays as it is); announces it open. Gives the window.
HWND showFloatingWindow(Host& host, const FxLocation& fx);
// Closes an open window and announces it closed; nothing for a closed one.
void closeFloatingWindow(Host& host, const FxLocation& fx);
// Destroys a floating window, closing the plug-in editor shown in it first; announces nothing.
void destroyFloatingWindow(HWND window);

}  // namespace sim

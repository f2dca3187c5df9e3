#pragma once
// The window classes of REAPER's own windows: its main window ("REAPERwnd") and the FX's floating windows
// ("FxFloatingWindow"), plain windows with the default procedure. On Windows also the common controls (the
// plug-in's track bars), which REAPER's process has loaded before any plug-in shows a window.

namespace sim {

// Registers them once per process; later calls do nothing. Main thread.
void registerWindowClasses();

// Leaves the common controls out of registerWindowClasses, as a host that never uses them would: for suites that
// show the plug-in registers what it uses itself. Takes effect only before the first simulated REAPER of the
// process is made. Main thread.
void leaveCommonControlsUnregistered();

}  // namespace sim

#pragma once
// The plug-in modules REAPER has loaded by path: each is loaded once, on first use, and stays loaded until the
// process ends, as REAPER keeps every module it loaded (its instances' code and statics outlive any one project).
// Main thread.

#include "sim/PluginModule.h"

#include <string>

namespace sim {

// The module at `path`, loaded now if it is not yet. Throws std::runtime_error as PluginModule does.
PluginModule& loadedModule(const std::string& path);

}  // namespace sim

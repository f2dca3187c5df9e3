#pragma once
// How the simulated REAPER hands out its API: by name, as REAPER does through the plug-in host callback.

namespace sim {

// The address of the named API function, or null when REAPER has no such function or the driver withholds it.
// Any thread.
void* getFunction(const char* name);

}  // namespace sim

#pragma once
// The simulated REAPER's implementations of REAPER's API functions, one per line of the function table, with
// REAPER's names and signatures. REAPER hands them out by name (FunctionTable.h); tests may call them directly.

#include "platform/reaper/reaper.h"

namespace sim {
#define REAPER_FUNCTION(ReturnType, Name, Parameters) ReturnType Name Parameters;
#include "platform/reaper/ReaperFunctions.inc"
#undef REAPER_FUNCTION
}  // namespace sim

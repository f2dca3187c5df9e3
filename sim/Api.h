#pragma once
// The simulated REAPER's implementations of REAPER's API functions, one per line of the function table, with
// REAPER's names and signatures. REAPER hands them out by name (FunctionTable.h); tests may call them directly.

#include "platform/reaper/reaper.h"

namespace sim {
#define REAPER_FUNCTION(ReturnType, Name, Parameters) ReturnType Name Parameters;
#include "platform/reaper/ReaperFunctions.inc"
#undef REAPER_FUNCTION

// REAPER's functions that the plug-in does not use (so not in its table), for the users' scripts tests run.
// Deletes the FX (closing its plug-in instance inside the call) and tells the surfaces; false when there is none.
bool TrackFX_Delete(MediaTrack* track, int fx);
}  // namespace sim

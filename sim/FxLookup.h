#pragma once
// Finding an FX by REAPER's FX number (the index in the normal chain, or 0x1000000 + the index in the input chain),
// and a track's number as REAPER reports it in FX queries.

#include "sim/Host.h"
#include "sim/SimFx.h"

namespace sim {

constexpr int inputChainFlag = 0x1000000;

struct FxLocation {
  SimTrack* track = nullptr;
  SimFxChain* chain = nullptr;
  SimFx* fx = nullptr;  // null when the number names no FX of a live track
  int index = -1;
  bool isInput = false;

  int fxNumber() const { return index + (isInput ? inputChainFlag : 0); }
};

SimFxChain& chainOf(SimTrack& track, bool isInput);
// Logs a misuse as `function` for a dead track or a number that names no FX (REAPER answers "nothing" then).
FxLocation locateFx(Host& host, MediaTrack* track, int fxNumber, const char* function);
// 0 for the master track, n for the n-th track of its project.
int trackNumberOf(Host& host, const SimTrack& track);

}  // namespace sim

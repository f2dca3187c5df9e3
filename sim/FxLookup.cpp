/*
 * Splits a REAPER FX number into chain and index and finds the FX behind it. A failed lookup is
 * logged and shows as a null fx in the result, which callers must check.
 */
#include "sim/FxLookup.h"

#include <string>

namespace sim {

SimFxChain& chainOf(SimTrack& track, bool isInput) { return isInput ? track.inputFx : track.normalFx; }

FxLocation locateFx(Host& host, MediaTrack* track, int fxNumber, const char* function) {
  FxLocation location;
  location.track = host.track(track, function);
  if (!location.track) return location;
  location.isInput = fxNumber >= inputChainFlag;
  // 0x1000002 becomes index 2 of the input chain; plain 2 stays index 2 of the normal chain.
  location.index = location.isInput ? fxNumber - inputChainFlag : fxNumber;
  location.chain = &chainOf(*location.track, location.isInput);
  location.fx = location.chain->at(location.index);
  if (!location.fx) host.log().misuse(function, "no FX at number " + std::to_string(fxNumber));
  return location;
}

int trackNumberOf(Host& host, const SimTrack& track) {
  if (track.isMaster) return 0;
  SimProject* project = host.projectOf(track.handle);
  // A track that belongs to no project also gives 0, the same answer as the master track.
  return project ? project->indexOf(track.handle) + 1 : 0;
}

}  // namespace sim

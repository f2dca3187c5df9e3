/*
 * Reads an FX's GUID from REAPER as text, for storing in a new location or comparing later.
 */
#include "zorvantic/FxLocation.h"

#include "kestrum/HostUtilities.h"

namespace zorvantic {

// queryIndex() reads fxIndex_ and isInputFx_, so both must stay declared before guid_.
FxLocation::FxLocation(MediaTrack* track, int fxIndex, bool isInputFx)
    : track_(track), fxIndex_(fxIndex), isInputFx_(isInputFx), guid_(currentGuid(track, queryIndex()).value_or("")) {}

boost::optional<std::string> FxLocation::currentGuid(MediaTrack* track, int queryIndex) {
  const GUID* guid = TrackFX_GetFXGUID(track, queryIndex);
  if (!guid) {
    return boost::none;
  }
  return kestrum::formatGuidWithoutBraces(*guid);
}

}  // namespace zorvantic

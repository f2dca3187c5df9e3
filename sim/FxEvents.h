#pragma once
// How REAPER tells control surfaces about FX changes (Extended() calls, synchronously inside the call that made the
// change) and remembers the last touched FX parameter. Which FX number a notification carries depends on REAPER's
// version: from 5.95 on the REAPER FX number, before it the index within the chain.

#include "sim/FxLookup.h"

namespace sim {

void announceFxEnabled(Host& host, const FxLocation& fx);
// TrackFX_SetParamNormalized announces a change twice, also when the value did not change; a user's move once.
void announceFxParameter(Host& host, const FxLocation& fx, int param, int times);
// FX added, removed or reordered in one chain of the track.
void announceFxChainChange(Host& host, SimTrack& track, bool isInput);
void announceFxWindow(Host& host, const FxLocation& fx, bool open);
// The FX window with the focus changed; a null location clears the focus.
void announceFxFocus(Host& host, const FxLocation* fx);
// Makes the parameter the last touched one; REAPER before 5.95 then reports none for an input FX parameter.
void touchFxParameter(Host& host, const FxLocation& fx, int param);
// After the track's chains were replaced (state chunk, undo): closes the windows of FX that are gone and announces
// a chain change for each chain that lost an FX. Additions, moves and state changes are not announced.
void settleFxChains(Host& host, const SimTrack& before, SimTrack& track);
// After undo or redo restored the track's chains (and settleFxChains ran): announces each chain that gained or
// reordered FX without losing one, so that every restored change is announced once.
void announceRestoredFxChains(Host& host, const SimTrack& before, SimTrack& track);

}  // namespace sim

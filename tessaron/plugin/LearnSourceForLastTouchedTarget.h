#pragma once

#include "kestrum/Parameter.h"
#include "kestrum/Track.h"
#include "tessaron/plugin/LastTouchedParameter.h"

namespace tessaron {

class Tessaron;

// The learn action "Tessaron: Learn source for last touched target": the user touches something in REAPER, runs
// the action and moves a control, which becomes the source of a mapping of that target.
//
// The instance is chosen among the instances of REAPER's current project (in registry order): one that has a
// mapping for the parameter, else the one on the parameter's track, else the first. Its track is armed (selected in
// auto-arm mode) so that its MIDI input is live, which does not count as the user's touch; then it finds or adds
// the mapping and starts learning its source (or stops learning when that mapping is being learned already).
// Nothing touched yet: nothing happens. No instance: a console message. An instance whose track is unknown: nothing.
//
// Main thread (the action runs in the host wrapper's command hook).
void learnSourceForLastTouchedTarget(const LastTouchedParameter& lastTouched);

// The searches of the action; null when no instance of the current project fits. Main thread.
Tessaron* findInstanceWithMappingForParameter(const kestrum::Parameter& parameter);
Tessaron* findInstanceOnTrack(const kestrum::Track& track);
Tessaron* findInstanceInCurrentProject();

}  // namespace tessaron

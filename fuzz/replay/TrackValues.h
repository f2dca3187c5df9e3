#pragma once
// The track values that the control surface caches, as REAPER changes and reports them: the user's change, announced
// on the main thread; the same change made without a word; and an older REAPER's report of it on the thread that
// made it (whose value the replay never uses: it reads REAPER's).

#include "fuzz/replay/ReportLog.h"
#include "fuzz/replay/Things.h"
#include "platform/reaper/reaper.h"
#include "sim/Driver.h"
#include "sim/SimTrack.h"

namespace tessaron::fuzz::replay {

// The kind of report of a cached track value (inputMonitoring for anything else).
ReportEntry reportEntryOf(ValueKind kind);
// `unit` sets a volume (0..2) or a pan (-1..1), `on` a switch; input monitoring is auto (on) or off. Main thread.
void changeTrackValue(sim::Driver& reaper, ValueKind kind, MediaTrack* track, double unit, bool on);
void changeTrackValueSilently(sim::SimTrack& track, ValueKind kind, double unit, bool on);
// The reporting thread.
void reportTrackValue(IReaperControlSurface& surface, ValueKind kind, MediaTrack* track);

}  // namespace tessaron::fuzz::replay

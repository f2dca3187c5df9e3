#pragma once
// The values of REAPER that the replay fuzz target tells apart, read from the simulated REAPER's model (what a report
// names when it is made, and at the tick) and from the wrapper's events and parameters (what the system says it
// names). Both sides must give the same thing for the same value: an FX by its GUID, a track by its handle, a send
// by its source and index.
//
// Reads the model without calling REAPER's API, so the checks add nothing to the call log they inspect. Main thread.

#include <optional>
#include <string>
#include <tuple>

#include "kestrum/Fx.h"
#include "kestrum/FxParameter.h"
#include "kestrum/Parameter.h"
#include "kestrum/Track.h"
#include "kestrum/TrackSend.h"
#include "platform/reaper/reaper.h"
#include "sim/SimTrack.h"

namespace tessaron::fuzz::replay {

enum class ValueKind {
  volume,
  pan,
  mute,
  solo,
  selected,
  recArm,
  inputMonitoring,
  sendVolume,
  sendPan,
  fxEnabled,
  fxParameter,
  tempo,
  playRate,
};

// The track values the control surface caches, in the order of their kinds above.
constexpr ValueKind cachedTrackValues[] = {ValueKind::volume,         ValueKind::pan,      ValueKind::mute,
                                           ValueKind::solo,           ValueKind::selected, ValueKind::recArm,
                                           ValueKind::inputMonitoring};

// One value: what a touch names, and what a mapping follows.
struct Thing {
  ValueKind kind = ValueKind::tempo;
  // Null for tempo and play rate.
  MediaTrack* track = nullptr;
  // The FX's GUID, upper case without braces; empty for other kinds.
  std::string fx;
  // The FX parameter's number or the send's index; -1 for other kinds.
  int index = -1;

  friend bool operator==(const Thing& a, const Thing& b) {
    return std::tie(a.kind, a.track, a.fx, a.index) == std::tie(b.kind, b.track, b.fx, b.index);
  }
  friend bool operator<(const Thing& a, const Thing& b) {
    return std::tie(a.kind, a.track, a.fx, a.index) < std::tie(b.kind, b.track, b.fx, b.index);
  }
};

std::string describe(const Thing& thing);

// --- The model's side ---

// The live track behind the handle (master included), or null.
sim::SimTrack* liveTrack(MediaTrack* track);
// A live track's GUID, upper case without braces; empty for a track that is gone.
std::string trackGuidOf(MediaTrack* track);
// The parameter of the FX at the index of the chain, as an FX-parameter report names it; none without such an FX.
std::optional<Thing> fxParameterAt(MediaTrack* track, bool inputChain, int fxIndex, int parameter);
// The FX that REAPER's FX number (0x1000000 added for the input chain) names; none without such an FX.
std::optional<Thing> fxEnabledAt(MediaTrack* track, int fxNumber);
// What renumbers an FX of the track: the GUIDs of both chains in order. Empty for a track that is gone.
std::string fxLayoutOf(MediaTrack* track);
// The layout that must still hold for a touch of the thing to name what was touched.
std::string layoutFor(const Thing& thing);

// --- The system's side ---

// A GUID as the system writes it, upper case without braces.
std::string normalGuid(std::string text);

Thing thingOf(ValueKind kind, const kestrum::Track& track);
Thing thingOf(const kestrum::FxParameter& parameter);
Thing fxEnabledThingOf(const kestrum::Fx& fx);
Thing thingOf(ValueKind kind, const kestrum::TrackSend& send);
// Whether what the parameter stands for is still there in REAPER: its track, its FX, its send.
bool namesSomethingLive(const kestrum::Parameter& parameter);
// What a parameter (a target's, a touched one) stands for; none for one that stands for no such value (an action,
// a preset) or that cannot be read any more.
std::optional<Thing> thingOf(const kestrum::Parameter& parameter);

}  // namespace tessaron::fuzz::replay

#pragma once

#include "kestrum/Parameter.h"

namespace kestrum {

// Declared, not included: Track.h ends by including the FX chain, whose FX parameters derive from this class,
// so including Track.h here would make FxParameter see an undefined base.
class Track;

// A Parameter that belongs to a track (for a send: its source track; for an FX: the FX's track).
// Main thread only, like the Track it holds.
class TrackParameter : public Parameter {
 public:
  bool isTrackParameter() const final { return true; }
  virtual Track track() const = 0;

 protected:
  TrackParameter() = default;
  TrackParameter(const TrackParameter&) = default;
  TrackParameter& operator=(const TrackParameter&) = default;
};

}  // namespace kestrum

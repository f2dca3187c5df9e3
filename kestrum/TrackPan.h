#pragma once

#include "kestrum/SingleTrackParameter.h"

namespace kestrum {

// The pan of a track, as something the user can touch.
class TrackPan final : public SingleTrackParameter<TrackPan, ParameterType::TrackPan> {
 public:
  using SingleTrackParameter::SingleTrackParameter;
};

}  // namespace kestrum

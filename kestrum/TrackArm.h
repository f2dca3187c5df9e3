#pragma once

#include "kestrum/SingleTrackParameter.h"

namespace kestrum {

// The record arm of a track, as something the user can touch.
class TrackArm final : public SingleTrackParameter<TrackArm, ParameterType::TrackArm> {
 public:
  using SingleTrackParameter::SingleTrackParameter;
};

}  // namespace kestrum

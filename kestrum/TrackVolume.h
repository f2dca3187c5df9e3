#pragma once

#include "kestrum/SingleTrackParameter.h"

namespace kestrum {

// The volume of a track, as something the user can touch.
class TrackVolume final : public SingleTrackParameter<TrackVolume, ParameterType::TrackVolume> {
 public:
  using SingleTrackParameter::SingleTrackParameter;
};

}  // namespace kestrum

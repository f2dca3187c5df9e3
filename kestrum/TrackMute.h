#pragma once

#include "kestrum/SingleTrackParameter.h"

namespace kestrum {

// The mute state of a track, as something the user can touch.
class TrackMute final : public SingleTrackParameter<TrackMute, ParameterType::TrackMute> {
 public:
  using SingleTrackParameter::SingleTrackParameter;
};

}  // namespace kestrum

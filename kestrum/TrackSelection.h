#pragma once

#include "kestrum/SingleTrackParameter.h"

namespace kestrum {

// The selection state of a track, as something the user can touch.
class TrackSelection final : public SingleTrackParameter<TrackSelection, ParameterType::TrackSelection> {
 public:
  using SingleTrackParameter::SingleTrackParameter;
};

}  // namespace kestrum

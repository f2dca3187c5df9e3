#pragma once

#include "kestrum/SingleTrackParameter.h"

namespace kestrum {

// The solo state of a track, as something the user can touch.
class TrackSolo final : public SingleTrackParameter<TrackSolo, ParameterType::TrackSolo> {
 public:
  using SingleTrackParameter::SingleTrackParameter;
};

}  // namespace kestrum

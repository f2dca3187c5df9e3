#pragma once

#include "kestrum/TrackSendParameter.h"

namespace kestrum {

// The volume of a send, as something the user can touch; it belongs to the send's source track.
class TrackSendVolume final : public TrackSendParameter<TrackSendVolume, ParameterType::TrackSendVolume> {
 public:
  using TrackSendParameter::TrackSendParameter;
};

}  // namespace kestrum

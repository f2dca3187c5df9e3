#pragma once

#include "kestrum/TrackSendParameter.h"

namespace kestrum {

// The pan of a send, as something the user can touch; it belongs to the send's source track.
class TrackSendPan final : public TrackSendParameter<TrackSendPan, ParameterType::TrackSendPan> {
 public:
  using TrackSendParameter::TrackSendParameter;
};

}  // namespace kestrum

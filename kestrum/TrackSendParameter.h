#pragma once

#include <memory>
#include <typeinfo>
#include <utility>

#include "kestrum/TrackParameter.h"
#include "kestrum/TrackSend.h"

namespace kestrum {

// The common shape of the parameters that stand for one value of a send (volume, pan): they hold the send,
// belong to its source track and are equal when their sends are. Derived is the concrete class.
template <class Derived, ParameterType type>
class TrackSendParameter : public TrackParameter {
 public:
  explicit TrackSendParameter(TrackSend trackSend) : trackSend_(std::move(trackSend)) {}

  ParameterType parameterType() const override { return type; }
  std::unique_ptr<Parameter> clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
  // Throws std::bad_cast for an object of another class (operator== never lets that happen).
  bool equals(const Parameter& other) const override {
    return trackSend_ == dynamic_cast<const Derived&>(other).trackSend_;
  }
  Track track() const override { return trackSend_.sourceTrack(); }
  TrackSend trackSend() const { return trackSend_; }

 private:
  TrackSend trackSend_;
};

}  // namespace kestrum

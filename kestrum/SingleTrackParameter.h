#pragma once

#include <memory>
#include <typeinfo>
#include <utility>

#include "kestrum/Track.h"
#include "kestrum/TrackParameter.h"

namespace kestrum {

// The common shape of the parameters that stand for one value of a track (volume, pan, arm, ...): they hold
// the track and are equal when their tracks are. Derived is the concrete class, so clone and the
// equality cast see the right dynamic type.
template <class Derived, ParameterType type>
class SingleTrackParameter : public TrackParameter {
 public:
  explicit SingleTrackParameter(Track track) : track_(std::move(track)) {}

  ParameterType parameterType() const override { return type; }
  std::unique_ptr<Parameter> clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
  // Throws std::bad_cast for an object of another class (operator== never lets that happen).
  bool equals(const Parameter& other) const override {
    return track_ == dynamic_cast<const Derived&>(other).track_;
  }
  Track track() const override { return track_; }

 private:
  Track track_;
};

}  // namespace kestrum

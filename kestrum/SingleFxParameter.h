#pragma once

#include <memory>
#include <typeinfo>
#include <utility>

#include "kestrum/Fx.h"
#include "kestrum/TrackParameter.h"

namespace kestrum {

// The common shape of the parameters that stand for one value of an FX as a whole (its enable state, its preset):
// they hold the FX, belong to its track and are equal when their FX are. Derived is the concrete class, so clone
// and the equality cast see the right dynamic type.
template <class Derived, ParameterType type>
class SingleFxParameter : public TrackParameter {
 public:
  explicit SingleFxParameter(Fx fx) : fx_(std::move(fx)) {}

  ParameterType parameterType() const override { return type; }
  std::unique_ptr<Parameter> clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
  // Throws std::bad_cast for an object of another class (operator== never lets that happen).
  bool equals(const Parameter& other) const override { return fx_ == dynamic_cast<const Derived&>(other).fx_; }
  Track track() const override { return fx_.track(); }
  Fx fx() const { return fx_; }

 private:
  Fx fx_;
};

}  // namespace kestrum

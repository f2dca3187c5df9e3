#pragma once

#include <memory>

#include "kestrum/Parameter.h"

namespace kestrum {

// The common shape of the parameters of the current project's master transport (tempo, play rate): they hold
// nothing, so any two of the same class are equal. Derived is the concrete class.
template <class Derived, ParameterType type>
class MasterParameter : public Parameter {
 public:
  ParameterType parameterType() const override { return type; }
  std::unique_ptr<Parameter> clone() const override { return std::make_unique<Derived>(); }
  // Throws std::bad_cast for an object of another class (operator== never lets that happen).
  bool equals(const Parameter& other) const override {
    static_cast<void>(dynamic_cast<const Derived&>(other));
    return true;
  }
};

}  // namespace kestrum

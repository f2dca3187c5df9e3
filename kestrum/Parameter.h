#pragma once

#include <memory>

#include "kestrum/ParameterType.h"

namespace kestrum {

// Polymorphic handle of something in REAPER that the user can touch (an FX parameter, an action, a
// track's volume, ...). It carries identity only; reading and setting values belongs to the held value
// objects. Objects are owned through base pointers, hence the virtual destructor.
// Not thread-safe; used on REAPER's main thread like the value objects it holds.
class Parameter {
 public:
  virtual ~Parameter() = default;

  virtual ParameterType parameterType() const = 0;
  virtual bool isTrackParameter() const { return false; }
  // A new heap copy of the same class holding copies of the same values.
  virtual std::unique_ptr<Parameter> clone() const = 0;
  // Equality with an object of the same dynamic class; callers compare the classes first
  // (operator== does), so an object of another class fails with std::bad_cast.
  virtual bool equals(const Parameter& other) const = 0;

 protected:
  Parameter() = default;
  Parameter(const Parameter&) = default;
  Parameter& operator=(const Parameter&) = default;
};

// Same dynamic class (not merely the same ParameterType) and equals() holds.
bool operator==(const Parameter& a, const Parameter& b);
bool operator!=(const Parameter& a, const Parameter& b);

}  // namespace kestrum

#pragma once

#include <picojson.h>

#include "platform/rx/rx.h"
#include "tessaron/model/Property.h"

namespace tessaron {

// The part of a mode that limits which control values it acts on and into which range its feedback goes:
// minSourceValue <= maxSourceValue, both in 0..1. Threads as for `Mode`.
class WithSourceValueRange {
 public:
  Property<double> minSourceValue;
  Property<double> maxSourceValue;

  WithSourceValueRange(const WithSourceValueRange&) = delete;
  WithSourceValueRange& operator=(const WithSourceValueRange&) = delete;

  // In every concrete mode this is the mode's own `Mode::changed`.
  virtual rx::Observable<bool> changed() const = 0;

 protected:
  WithSourceValueRange();
  virtual ~WithSourceValueRange() = default;

  // Source range 0..1, min first.
  void resetSourceValueRange();
  void copySourceValueRangeFrom(const WithSourceValueRange& other);
  void writeSourceValueRange(picojson::object& json) const;
  // Both keys are optional: an absent min reads as 0, an absent max as 1. Min before max.
  void readSourceValueRange(const picojson::object& json);
};

}  // namespace tessaron

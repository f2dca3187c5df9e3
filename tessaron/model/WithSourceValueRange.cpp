/*
 * Keeps a mode's source range as two properties whose sanitisers refer to each other, and resets,
 * copies, saves and loads it by setting min before max.
 */
#include "tessaron/model/WithSourceValueRange.h"

#include "tessaron/model/JsonAccessors.h"
#include "tessaron/model/UnitRangeSanitisers.h"

namespace tessaron {

// The first sanitiser is made before maxSourceValue is constructed, which works because it only
// binds a reference there.
WithSourceValueRange::WithSourceValueRange()
    : minSourceValue(0.0, makeRangeMinSanitiser(maxSourceValue)),
      maxSourceValue(1.0, makeRangeMaxSanitiser(minSourceValue)) {}

void WithSourceValueRange::resetSourceValueRange() {
  minSourceValue.set(0.0);
  maxSourceValue.set(1.0);
}

// Going from 0.2..0.4 to 0.6..0.9, min pushes max to 0.6 and the second line then lifts max to
// 0.9.
void WithSourceValueRange::copySourceValueRangeFrom(const WithSourceValueRange& other) {
  minSourceValue.set(other.minSourceValue.get());
  maxSourceValue.set(other.maxSourceValue.get());
}

void WithSourceValueRange::writeSourceValueRange(picojson::object& json) const {
  json["minSourceValue"] = picojson::value(minSourceValue.get());
  json["maxSourceValue"] = picojson::value(maxSourceValue.get());
}

void WithSourceValueRange::readSourceValueRange(const picojson::object& json) {
  minSourceValue.set(getOptionalJsonNumber(json, "minSourceValue").value_or(0.0));
  // Set last, max wins over a contradictory pair: min 0.8 with max 0.3 ends as 0.3 for both.
  maxSourceValue.set(getOptionalJsonNumber(json, "maxSourceValue").value_or(1.0));
}

}  // namespace tessaron

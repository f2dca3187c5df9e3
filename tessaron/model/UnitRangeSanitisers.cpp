/*
 * Limits values to 0..1 and builds the two sanitisers that keep a minimum and a maximum in order
 * by pushing the partner along.
 */
#include "tessaron/model/UnitRangeSanitisers.h"

namespace tessaron {

double clampToUnitInterval(double value) {
  // Written so that NaN (and -0.0) fail the first test.
  if (!(value > 0)) {
    return 0;
  }
  return value > 1 ? 1 : value;
}

Property<double>::Sanitiser makeRangeMinSanitiser(Property<double>& max) {
  return [&max](double value) {
    const double min = clampToUnitInterval(value);
    // With the pair at 0.2 and 0.5, a new min of 0.7 first moves max to 0.7; max's own sanitiser
    // still reads the old min 0.2 and so does not push back.
    if (min > max.get()) {
      max.set(min);
    }
    return min;
  };
}

Property<double>::Sanitiser makeRangeMaxSanitiser(Property<double>& min) {
  return [&min](double value) {
    const double max = clampToUnitInterval(value);
    if (max < min.get()) {
      min.set(max);
    }
    return max;
  };
}

}  // namespace tessaron

/*
 * Scales a value's magnitude between a range and 0..1 and then restores its sign, except that
 * normalizing from a range with a negative minimum shifts the signed value instead.
 */
#include "kestrum/RangeMapping.h"

#include <cmath>

namespace kestrum {

namespace {

double signOf(double value) { return std::signbit(value) ? -1.0 : 1.0; }

}  // namespace

double mapNormalizedValueToRange(double value, double min, double max) {
  return signOf(value) * (std::abs(value) * (max - min) + min);
}

double mapValueInRangeToNormalized(double value, double min, double max) {
  const double span = max - min;
  if (span == 0) {
    return 0;
  }
  if (min < 0) {
    return (std::abs(min) + value) / span;
  }
  return signOf(value) * ((std::abs(value) - min) / span);
}

double mapValueFromRangeToRange(double value, double fromMin, double fromMax, double toMin, double toMax) {
  const double magnitude = std::abs(value);
  if (magnitude < fromMin || magnitude > fromMax) {
    return 0;
  }
  // With -0.5 from 0.2..0.8 to 0..100, the first call gives -(0.3 / 0.6) = -0.5 and the second
  // -50.
  return mapNormalizedValueToRange(mapValueInRangeToNormalized(value, fromMin, fromMax), toMin, toMax);
}

}  // namespace kestrum

/*
 * Converts between normalised values, multiples of a step size and whole counts. Functions given a
 * step size check it before they multiply or divide; functions given a target or source scale
 * linearly between 0 and the count it reports. Conversions to a whole count end in one shared
 * rounding helper, which keeps the cast to int defined.
 */
#include "tessaron/model/StepFunctions.h"

#include <climits>
#include <cmath>

#include "kestrum/RangeMapping.h"

namespace tessaron {

namespace {

constexpr double defaultStepSize = 0.01;

// Halves away from zero; NaN gives 0 and values beyond the int range saturate (converting them is undefined).
int roundToInt(double value) {
  const double rounded = std::round(value);
  if (std::isnan(rounded)) {
    return 0;
  }
  if (rounded >= INT_MAX) {
    return INT_MAX;
  }
  if (rounded <= INT_MIN) {
    return INT_MIN;
  }
  return static_cast<int>(rounded);
}

double defaultStepSizeFor(const Target& target) {
  const double stepSize = target.getStepSize();
  // A discrete target with step 0.25 gets 0.25; one that reports 0 or infinity gets 0.01, as does
  // a target that is not discrete.
  return target.getCharacter() == TargetCharacter::Discrete && isUsableStepSize(stepSize) ? stepSize
                                                                                           : defaultStepSize;
}

}  // namespace

bool isUsableStepSize(double stepSize) { return std::isfinite(stepSize) && stepSize > 0; }

double roundToStep(double value, double stepSize) {
  // With step 0.25, 0.6 becomes 2.4 steps, rounds to 2 and gives 0.5. The result is not clamped:
  // 1.0 with step 0.35 rounds to 3 steps and gives 1.05.
  return isUsableStepSize(stepSize) ? std::round(value / stepSize) * stepSize : value;
}

double stepCountToValue(int count, double stepSize) { return isUsableStepSize(stepSize) ? count * stepSize : 0; }

int valueToStepCount(double value, double stepSize) {
  // A tiny step can push the quotient past the int range: 1 / 1e-12 saturates at INT_MAX.
  return isUsableStepSize(stepSize) ? roundToInt(value / stepSize) : 0;
}

double stepCountToNormalizedValue(int count, const Target& target) {
  return kestrum::mapValueInRangeToNormalized(count, 0, target.getStepCount());
}

int normalizedValueToStepCount(double value, const Target& target) {
  return roundToInt(kestrum::mapNormalizedValueToRange(value, 0, target.getStepCount()));
}

int normalizedValueToIncrementCount(double value, const Source& source) {
  // With the default maximum of 63, 0.5 maps to 31.5 and rounds to 32.
  return roundToInt(kestrum::mapNormalizedValueToRange(value, 0, source.getMaxIncrementCount()));
}

double defaultMinStepSize(const Target& target) { return defaultStepSizeFor(target); }

double defaultMaxStepSize(const Target& target) { return defaultStepSizeFor(target); }

}  // namespace tessaron

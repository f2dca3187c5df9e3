/*
 * Turns source input into steps of the target. Control sends encoder increments and plain values
 * down separate paths; both scale the input from the source range into the step size range, apply
 * the direction, and end in sendStepCount for targets that take increments or in applyChange for
 * the others. Only applyChange reads the target's current value and keeps the result inside the
 * target range. The mode stores no state between calls beyond its settings.
 */
#include "tessaron/model/RelativeMode.h"

#include <cmath>

#include "tessaron/model/JsonAccessors.h"
#include "tessaron/model/StepFunctions.h"
#include "tessaron/model/UnitRangeSanitisers.h"

namespace tessaron {

namespace {

// The magnitude of v normalised within [from, to] and mapped into [onto, ontoEnd], with the sign of v; 0 when the
// magnitude lies outside [from, to]. An empty range [from, from] maps onto `onto`.
double scaleRange(double v, double from, double to, double onto, double ontoEnd) {
  // For example, v = -3 with [1, 5] mapped onto [2, 10]: the magnitude 3 lies halfway, which gives
  // 6, and the sign makes it -6.
  const double magnitude = std::abs(v);
  if (magnitude < from || magnitude > to) {
    return 0;
  }
  const double sign = std::signbit(v) ? -1.0 : 1.0;
  // Without this case the division below would be 0 / 0.
  if (from == to) {
    return sign * onto;
  }
  return sign * (onto + (magnitude - from) / (to - from) * (ontoEnd - onto));
}

}  // namespace

// Each sanitiser refers to the other property, and maxStepSize is not yet constructed when
// minStepSize is. This relies on Property storing its initial value without running the sanitiser.
// A new setting belongs in announceChangesOf, clone and both JSON methods.
RelativeMode::RelativeMode()
    : minStepSize(0.01, makeRangeMinSanitiser(maxStepSize)), maxStepSize(0.01, makeRangeMaxSanitiser(minStepSize)) {
  announceChangesOf(reverseIsEnabled, minSourceValue, maxSourceValue, minStepSize, maxStepSize, rotateIsEnabled);
}

// A button or fader on a discrete target gives false unless the target wants increments:
// controlByValue then works with rounded step sizes, not counts.
bool RelativeMode::usesStepCounts(const Source& source, const Target& target) {
  return target.wantsIncrements() ||
         (source.emitsIncrements() && target.getCharacter() == TargetCharacter::Discrete);
}

std::unique_ptr<Mode> RelativeMode::clone() const {
  auto copy = std::make_unique<RelativeMode>();
  copy->copyTargetRangeFrom(*this);
  copy->reverseIsEnabled.set(reverseIsEnabled.get());
  copy->copySourceValueRangeFrom(*this);
  copy->minStepSize.set(minStepSize.get());
  copy->maxStepSize.set(maxStepSize.get());
  copy->rotateIsEnabled.set(rotateIsEnabled.get());
  return copy;
}

void RelativeMode::reset(const Source& source, const Target& target) {
  Mode::reset(source, target);
  resetSourceValueRange();
  rotateIsEnabled.set(false);
  adjustToTarget(source, target);
}

void RelativeMode::adjustToTarget(const Source&, const Target& target) {
  minStepSize.set(defaultMinStepSize(target));
  maxStepSize.set(defaultMaxStepSize(target));
}

rx::Observable<bool> RelativeMode::changed() const { return Mode::changed(); }

void RelativeMode::control(double controlValue, const Source& source, Target& target) {
  if (source.emitsIncrements()) {
    controlByIncrements(controlValue, source, target);
  } else {
    controlByValue(controlValue, target);
  }
}

// Fractions are cut towards zero, so 2.9 counts as 2 and -0.7 does nothing.
void RelativeMode::controlByIncrements(double incrementCount, const Source& source, Target& target) const {
  const double increments = std::trunc(incrementCount);
  if (!std::isfinite(increments) || increments == 0) {
    return;
  }
  const double minIncrementCount = normalizedValueToIncrementCount(minSourceValue.get(), source);
  const double maxIncrementCount = normalizedValueToIncrementCount(maxSourceValue.get(), source);
  const double stepCount =
      direction() * std::round(scaleRange(increments, minIncrementCount, maxIncrementCount,
                                          normalizedValueToStepCount(minStepSize.get(), target),
                                          normalizedValueToStepCount(maxStepSize.get(), target)));
  if (target.wantsIncrements()) {
    sendStepCount(stepCount, target);
    return;
  }
  const double stepSize = target.getStepSize();
  if (isUsableStepSize(stepSize)) {
    // Whole steps become a change of value: 3 steps of 0.1 move the target by 0.3.
    applyChange(stepCount * stepSize, target);
    return;
  }
  // Without a usable step size the step sizes are scaled directly, unrounded. Sizes 0.01 to 0.05
  // and 3 increments in a range of 1 to 5 give 0.03.
  applyChange(direction() * scaleRange(increments, minIncrementCount, maxIncrementCount, minStepSize.get(),
                                       maxStepSize.get()),
              target);
}

// The test is written as !(value > 0) so that NaN is turned away too.
void RelativeMode::controlByValue(double value, Target& target) const {
  // Only presses and positive values inside the source range act; releases and 0 do nothing.
  if (!(value > 0) || value < minSourceValue.get() || value > maxSourceValue.get()) {
    return;
  }
  const double min = minSourceValue.get();
  const double max = maxSourceValue.get();
  if (target.wantsIncrements()) {
    sendStepCount(direction() * std::round(scaleRange(value, min, max,
                                                      normalizedValueToStepCount(minStepSize.get(), target),
                                                      normalizedValueToStepCount(maxStepSize.get(), target))),
                  target);
    return;
  }
  const double stepSize = target.getStepSize();
  if (!isUsableStepSize(stepSize)) {
    applyChange(direction() * scaleRange(value, min, max, minStepSize.get(), maxStepSize.get()), target);
    return;
  }
  // The ends are rounded first, and the scaled result again, as it can fall between steps: 0.6 of
  // the way from 0.25 to 0.75 is 0.55, off a grid of 0.25.
  const double lowest = roundToStep(minStepSize.get(), stepSize);
  const double highest = roundToStep(maxStepSize.get(), stepSize);
  applyChange(direction() * roundToStep(scaleRange(value, min, max, lowest, highest), stepSize), target);
}

void RelativeMode::sendStepCount(double stepCount, Target& target) const {
  if (stepCount == 0) {
    return;
  }
  // The flag true goes with a signed count; applyChange passes false with a normalised value.
  target.setValue(stepCount, true);
}

void RelativeMode::applyChange(double change, Target& target) const {
  if (change == 0 || !std::isfinite(change)) {
    return;
  }
  double value = roundToStep(target.getCurrentValue() + change, target.getStepSize());
  if (!std::isfinite(value)) {
    return;
  }
  const double min = minTargetValue.get();
  const double max = maxTargetValue.get();
  // Rotation jumps to the opposite end and drops the overshoot: in a range of 0 to 1, 0.9 plus 0.3
  // lands on 0, not 0.2. Hitting an end exactly does not wrap.
  if (rotateIsEnabled.get()) {
    if (value < min) {
      value = max;
    } else if (value > max) {
      value = min;
    }
  }
  value = value < min ? min : value > max ? max : value;
  target.setValue(value, false);
}

picojson::object RelativeMode::toJson() const {
  picojson::object json = Mode::toJson();
  json["minStepSize"] = picojson::value(minStepSize.get());
  json["maxStepSize"] = picojson::value(maxStepSize.get());
  json["rotateIsEnabled"] = picojson::value(rotateIsEnabled.get());
  writeReverse(json);
  writeSourceValueRange(json);
  return json;
}

void RelativeMode::updateFromJson(const picojson::object& json) {
  Mode::updateFromJson(json);
  readReverse(json);
  readSourceValueRange(json);
  minStepSize.set(getJsonNumber(getRequiredJsonMember(json, "minStepSize")));
  maxStepSize.set(getJsonNumber(getRequiredJsonMember(json, "maxStepSize")));
  rotateIsEnabled.set(getJsonBool(getRequiredJsonMember(json, "rotateIsEnabled")));
}

}  // namespace tessaron

/*
 * Turns control values into moves of the target, and the target's value into feedback for the
 * source. control takes an in-range value through toTargetValue and an outlying one straight to an
 * end of the target range; both paths meet in applyWithJumpRules, the one place here that sets the
 * target. feedback goes the opposite way and applies no jump rules. The two program texts are
 * compiled when their properties change, so control and feedback run transformations that are
 * already compiled.
 */
#include "tessaron/model/AbsoluteMode.h"

#include <cmath>

#include "kestrum/RangeMapping.h"
#include "tessaron/model/JsonAccessors.h"
#include "tessaron/model/UnitRangeSanitisers.h"

namespace tessaron {

AbsoluteMode::AbsoluteMode()
    : minTargetJump(0.0, makeRangeMinSanitiser(maxTargetJump)),
      maxTargetJump(1.0, makeRangeMaxSanitiser(minTargetJump)) {
  announceChangesOf(minSourceValue, maxSourceValue, reverseIsEnabled, ignoreOutOfRangeSourceValuesIsEnabled,
                    minTargetJump, maxTargetJump, eelControlTransformation, eelFeedbackTransformation, roundTargetValue,
                    scaleModeEnabled);
  eelControlTransformation.reactWith(OwnerReaction::of<AbsoluteMode, &AbsoluteMode::compileControlTransformation>(*this));
  eelFeedbackTransformation.reactWith(
      OwnerReaction::of<AbsoluteMode, &AbsoluteMode::compileFeedbackTransformation>(*this));
  // Brings the transformations in line with the initial texts; the reactions registered above take
  // care of later changes.
  compileControlTransformation();
  compileFeedbackTransformation();
}

std::unique_ptr<Mode> AbsoluteMode::clone() const {
  // The copy is built by its own constructor, so its reactions belong to it and not to this mode.
  // Setting the program texts below makes the copy compile its own transformations.
  auto copy = std::make_unique<AbsoluteMode>();
  copy->copyTargetRangeFrom(*this);
  copy->copySourceValueRangeFrom(*this);
  copy->reverseIsEnabled.set(reverseIsEnabled.get());
  copy->ignoreOutOfRangeSourceValuesIsEnabled.set(ignoreOutOfRangeSourceValuesIsEnabled.get());
  copy->roundTargetValue.set(roundTargetValue.get());
  copy->scaleModeEnabled.set(scaleModeEnabled.get());
  // A new mode starts with the limits 0 and 1, so setting 0.3 and then 0.5 keeps the minimum at or
  // below the maximum at each step.
  copy->minTargetJump.set(minTargetJump.get());
  copy->maxTargetJump.set(maxTargetJump.get());
  copy->eelControlTransformation.set(eelControlTransformation.get());
  copy->eelFeedbackTransformation.set(eelFeedbackTransformation.get());
  return copy;
}

void AbsoluteMode::reset(const Source& source, const Target& target) {
  Mode::reset(source, target);
  resetSourceValueRange();
  // Lowering the minimum before raising the maximum keeps the two in order at each step, whatever
  // they were.
  minTargetJump.set(0.0);
  maxTargetJump.set(1.0);
  eelControlTransformation.set("");
  eelFeedbackTransformation.set("");
  ignoreOutOfRangeSourceValuesIsEnabled.set(false);
  roundTargetValue.set(false);
  scaleModeEnabled.set(false);
}

rx::Observable<bool> AbsoluteMode::changed() const { return Mode::changed(); }

void AbsoluteMode::control(double controlValue, const Source&, Target& target) {
  // Both ends belong to the range: with 0.2..0.8, a value of 0.2 still goes through the program,
  // reversal and rounding, while 0.19 is treated as lying below.
  const bool isInSourceRange = controlValue >= minSourceValue.get() && controlValue <= maxSourceValue.get();
  if (isInSourceRange) {
    applyWithJumpRules(toTargetValue(controlValue, target), target);
    return;
  }
  if (ignoreOutOfRangeSourceValuesIsEnabled.get()) {
    return;
  }
  // A value beyond either end takes that end of the target range as it is: no program, no reversal, no rounding.
  applyWithJumpRules(controlValue < minSourceValue.get() ? minTargetValue.get() : maxTargetValue.get(), target);
}

double AbsoluteMode::toTargetValue(double controlValue, const Target& target) {
  const double normalized =
      kestrum::mapValueInRangeToNormalized(controlValue, minSourceValue.get(), maxSourceValue.get());
  // A program may compute anything; keeping its result inside 0..1 keeps the target inside the target range.
  // A non-finite result stays as it is and is dropped before it reaches the target.
  const double transformed = controlTransformation.apply(normalized);
  const double bounded = std::isfinite(transformed) ? clampToUnitInterval(transformed) : transformed;
  double targetValue = kestrum::mapNormalizedValueToRange(bounded, minTargetValue.get(), maxTargetValue.get());
  // Mirrors within the whole 0..1, not within the target range: 0.3 becomes 0.7. feedback mirrors
  // the same way, so a change here needs the same change there.
  if (reverseIsEnabled.get()) {
    targetValue = 1 - targetValue;
  }
  return roundToTargetStep(targetValue, target);
}

double AbsoluteMode::roundToTargetStep(double targetValue, const Target& target) const {
  // The step size is asked only of a target that supports rounding.
  if (!roundTargetValue.get() || !target.supportsRounding()) {
    return targetValue;
  }
  // Only a step that divides 0..1 into at least one whole step can be rounded to; a step of 0, above 1 or NaN
  // would make the division below infinite or NaN.
  const double inverse = 1 / target.getStepSize();
  if (!std::isfinite(inverse) || inverse < 1) {
    return targetValue;
  }
  // Cutting to a whole number of steps keeps both 0 and 1 reachable. A step of 0.3 gives 3.33, so
  // 3 steps: 0.5 becomes round(1.5) / 3 = 0.667. A step of 0.25 gives 4 steps: 0.6 becomes
  // round(2.4) / 4 = 0.5.
  const double steps = std::trunc(inverse);
  return std::round(steps * targetValue) / steps;
}

void AbsoluteMode::applyWithJumpRules(double targetValue, Target& target) const {
  // Has to come before the distance tests: comparisons with NaN are false, so NaN would pass both
  // limits and reach setValue.
  if (!std::isfinite(targetValue)) {
    return;
  }
  const double current = target.getCurrentValue();
  const double distance = std::abs(targetValue - current);
  double value = targetValue;
  // A distance equal to a limit is still applied. With limits 0.125 and 0.5, changes of 0.125 and
  // 0.5 go through, 0.05 is dropped, and 0.6 is dropped or, in scale mode, shortened.
  if (distance > maxTargetJump.get()) {
    if (!scaleModeEnabled.get()) {
      return;
    }
    // The distance itself serves as the normalized position between the two jump limits, so a step
    // depends on how far away the wanted value is. The next line gives it the direction: from 0.9
    // toward 0.1 it is subtracted.
    const double step = kestrum::mapNormalizedValueToRange(distance, minTargetJump.get(), maxTargetJump.get());
    value = targetValue < current ? current - step : current + step;
  } else if (distance < minTargetJump.get()) {
    return;
  }
  // An unavailable target reports -1, from which a scaled step may land below 0.
  target.setValue(clampToUnitInterval(value), false);
}

picojson::object AbsoluteMode::toJson() const {
  picojson::object json = Mode::toJson();
  writeSourceValueRange(json);
  writeReverse(json);
  // updateFromJson reads these members under the same keys; a key renamed in one place only would
  // lose its setting on loading.
  json["ignoreOutOfRangeSourceValuesIsEnabled"] = picojson::value(ignoreOutOfRangeSourceValuesIsEnabled.get());
  json["roundTargetValue"] = picojson::value(roundTargetValue.get());
  json["scaleModeEnabled"] = picojson::value(scaleModeEnabled.get());
  json["minTargetJump"] = picojson::value(minTargetJump.get());
  json["maxTargetJump"] = picojson::value(maxTargetJump.get());
  json["eelControlTransformation"] = picojson::value(eelControlTransformation.get());
  json["eelFeedbackTransformation"] = picojson::value(eelFeedbackTransformation.get());
  return json;
}

namespace {

// The optional's type is deduced separately, so it need not be the property's own type as long as
// it converts.
template <class T, class U>
void setIfPresent(Property<T>& property, const boost::optional<U>& value) {
  if (value) {
    property.set(*value);
  }
}

}  // namespace

void AbsoluteMode::updateFromJson(const picojson::object& json) {
  Mode::updateFromJson(json);
  readSourceValueRange(json);
  readReverse(json);
  setIfPresent(ignoreOutOfRangeSourceValuesIsEnabled, getOptionalJsonBool(json, "ignoreOutOfRangeSourceValuesIsEnabled"));
  setIfPresent(roundTargetValue, getOptionalJsonBool(json, "roundTargetValue"));
  setIfPresent(scaleModeEnabled, getOptionalJsonBool(json, "scaleModeEnabled"));
  setIfPresent(minTargetJump, getOptionalJsonNumber(json, "minTargetJump"));
  setIfPresent(maxTargetJump, getOptionalJsonNumber(json, "maxTargetJump"));
  setIfPresent(eelControlTransformation, getOptionalJsonString(json, "eelControlTransformation"));
  setIfPresent(eelFeedbackTransformation, getOptionalJsonString(json, "eelFeedbackTransformation"));
}

void AbsoluteMode::feedback(const Source& source, const Target& target) {
  double value = target.getCurrentValue();
  // An unavailable target reports -1. The test must precede the reversal, which would turn -1 into
  // 2 and let it go out as feedback.
  if (value == -1) {
    return;
  }
  if (reverseIsEnabled.get()) {
    value = 1 - value;
  }
  // This program gets the target's value in the full 0..1, before it is normalized within the
  // target range, whereas the control program gets a value already normalized within the source
  // range.
  value = feedbackTransformation.apply(value);
  const double normalized = kestrum::mapValueInRangeToNormalized(value, minTargetValue.get(), maxTargetValue.get());
  const double sourceValue = kestrum::mapNormalizedValueToRange(normalized, minSourceValue.get(), maxSourceValue.get());
  // What a program computes is not clamped (a value outside the target range goes outside the source range), but
  // NaN and infinities are no value at all.
  if (!std::isfinite(sourceValue)) {
    return;
  }
  source.sendFeedback(sourceValue);
}

}  // namespace tessaron

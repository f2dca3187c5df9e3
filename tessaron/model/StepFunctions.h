#pragma once

#include "tessaron/model/Source.h"
#include "tessaron/targets/Target.h"

namespace tessaron {

// Conversions between normalised values, step sizes and step counts, used by the relative mode and the editor.
// round() rounds halves away from zero. A step size that is not a positive finite number (0 from a parameter
// without a range, infinity from an FX without presets) counts as -1, no step: dividing by it would give NaN or
// infinity. Integer results saturate at the int range. Pure functions: any thread.

// Whether the step size can be used to step or divide by.
bool isUsableStepSize(double stepSize);

// round(value / stepSize) * stepSize; the value itself without a usable step.
double roundToStep(double value, double stepSize);
// count * stepSize; 0 without a usable step.
double stepCountToValue(int count, double stepSize);
// round(value / stepSize); 0 without a usable step.
int valueToStepCount(double value, double stepSize);
// The count within 0..`Target::getStepCount`, normalised (0 for a target without steps).
double stepCountToNormalizedValue(int count, const Target& target);
// round(value * `Target::getStepCount`).
int normalizedValueToStepCount(double value, const Target& target);
// round(value * `Source::getMaxIncrementCount`).
int normalizedValueToIncrementCount(double value, const Source& source);

// The step sizes a relative mode starts with for the target: the target's own step for a discrete target with a
// usable step, else 0.01.
double defaultMinStepSize(const Target& target);
double defaultMaxStepSize(const Target& target);

}  // namespace tessaron

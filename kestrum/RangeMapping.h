#pragma once
// The range mappings that sources, modes, targets and the value types share. A negative value stands for a step
// downwards (relative modes), so for ranges starting at 0 or above the mappings are symmetric around zero; -0.0
// counts as negative. Nothing is clamped. Pure functions: any thread.

namespace kestrum {

double mapNormalizedValueToRange(double value, double min, double max);
// Ranges with a negative minimum (pan) map plainly linearly; an empty range gives 0.
double mapValueInRangeToNormalized(double value, double min, double max);
// 0 for a value whose magnitude lies outside the source range.
double mapValueFromRangeToRange(double value, double fromMin, double fromMax, double toMin, double toMax);

}  // namespace kestrum

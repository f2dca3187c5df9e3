#pragma once

#include "tessaron/model/Property.h"

namespace tessaron {

// A value forced into 0..1; a value that is not a number becomes 0. Any thread.
double clampToUnitInterval(double value);

// The sanitisers of a (min, max) pair of 0..1 settings. Each clamps to 0..1 and, when the new value would cross its
// partner, moves the partner onto it (which notifies the partner) instead of refusing the value, so min <= max
// holds after every set. They keep a reference to the partner: bind them to the partner of the same object.
Property<double>::Sanitiser makeRangeMinSanitiser(Property<double>& max);
Property<double>::Sanitiser makeRangeMaxSanitiser(Property<double>& min);

}  // namespace tessaron

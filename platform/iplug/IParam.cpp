/*
 * Keeps a parameter's value inside its range and converts it to and from 0..1. New values pass
 * through constrain, which clamps first and then rounds for integer parameters.
 */
#include "platform/iplug/IParam.h"

#include <algorithm>
#include <cmath>

void IParam::initInt(const std::string& name, int defaultVal, int minimum, int maximum, const std::string& label,
                     const std::string& group) {
  kind = Type::integer;
  paramName = name;
  paramLabel = label;
  paramGroup = group;
  min = minimum;
  // Reversed bounds collapse to the minimum, because std::clamp needs ordered limits.
  max = std::max(minimum, maximum);
  // Must follow kind, min and max, which constrain reads.
  defaultValue = constrain(defaultVal);
  current = defaultValue;
}

void IParam::set(double value) {
  if (std::isfinite(value)) {
    current = constrain(value);
  }
}

// In an integer range 0..10, 0.26 becomes 2.6 and is stored as 3.
void IParam::setNormalized(double normalized) {
  if (std::isfinite(normalized)) {
    set(min + std::clamp(normalized, 0.0, 1.0) * (max - min));
  }
}

int IParam::intValue() const {
  return static_cast<int>(std::lround(current));
}

double IParam::normalized() const {
  return max > min ? (current - min) / (max - min) : 0.0;
}

std::string IParam::displayText() const {
  return kind == Type::integer ? std::to_string(intValue()) : std::string();
}

double IParam::constrain(double value) const {
  const double clamped = std::clamp(value, min, max);
  return kind == Type::integer ? std::round(clamped) : clamped;
}

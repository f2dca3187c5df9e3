/*
 * Converts between factor and slider value through Master_NormalizePlayRate, whose flag says what
 * is passed in (true: a normalized value), and formats the factor with two decimals, so 1.5 reads
 * "1.50 x".
 */
#include "kestrum/PlayRate.h"

#include "kestrum/HostUtilities.h"
#include "platform/reaper/reaper.h"

#include <cstdio>

namespace kestrum {

PlayRate PlayRate::ofNormalizedValue(double normalizedValue) {
  return PlayRate(Master_NormalizePlayRate(normalizedValue, true));
}

double PlayRate::normalizedValue() const { return Master_NormalizePlayRate(playbackSpeedFactor_, false); }

std::string PlayRate::toStringWithoutUnit() const {
  const double factor = playbackSpeedFactor_;
  return formatToString(64, [factor](char* buffer, int size) { std::snprintf(buffer, size, "%.2f", factor); });
}

std::string PlayRate::toString() const { return toStringWithoutUnit() + " x"; }

}  // namespace kestrum

/*
 * Keeps a tempo within fixed limits and converts it to and from a normalized value over those same
 * limits.
 */
#include "kestrum/Tempo.h"

#include "kestrum/HostUtilities.h"
#include "kestrum/RangeMapping.h"

#include <algorithm>
#include <cstdio>

namespace kestrum {

namespace {

const double minBpm = 1;
const double maxBpm = 960;

}  // namespace

// Clamping here covers ofNormalizedValue too, which builds its result through this constructor:
// 0.5 becomes 1 and 2000 becomes 960.
Tempo::Tempo(double bpm) : bpm_(std::min(std::max(bpm, minBpm), maxBpm)) {}

Tempo Tempo::ofNormalizedValue(double normalizedValue) {
  return Tempo(mapNormalizedValueToRange(normalizedValue, minBpm, maxBpm));
}

double Tempo::normalizedValue() const { return mapValueInRangeToNormalized(bpm_, minBpm, maxBpm); }

std::string Tempo::toStringWithoutUnit() const {
  const double bpm = bpm_;
  return formatToString(64, [bpm](char* buffer, int size) { std::snprintf(buffer, size, "%.4f", bpm); });
}

std::string Tempo::toString() const { return toStringWithoutUnit() + " bpm"; }

}  // namespace kestrum

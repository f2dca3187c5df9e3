#include "kestrum/Volume.h"

#include "kestrum/HostUtilities.h"
#include "platform/reaper/reaper.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace kestrum {

namespace {

// Converts between dB and REAPER's amplitude factor. Kept as written: one unit in the last place below the double
// nearest to ln(10)/20, so that values round-trip with REAPER's own numbers.
const double dbToAmplitudeFactor = 0.11512925464970228;

const double bottomDb = -1000;

}  // namespace

Volume Volume::ofDb(double db) { return Volume(DB2SLIDER(db) / 1000); }

Volume Volume::ofReaperValue(double reaperValue) {
  // The logarithm of a negative factor is not a number; such a factor is as silent as 0.
  if (reaperValue <= 0) {
    return ofDb(-std::numeric_limits<double>::infinity());
  }
  return ofDb(std::log(reaperValue) / dbToAmplitudeFactor);
}

double Volume::db() const { return SLIDER2DB(normalizedValue_ * 1000); }

double Volume::reaperValue() const { return std::exp(db() * dbToAmplitudeFactor); }

std::string Volume::dbString() const {
  const double value = db();
  if (value == bottomDb) {
    return "-inf";
  }
  return formatToString(64, [value](char* buffer, int size) { std::snprintf(buffer, size, "%.2f", value); });
}

std::string Volume::toString() const {
  const std::string text = dbString();
  return text == "-inf" ? text : text + " dB";
}

}  // namespace kestrum

/*
 * Converts pans between the stored 0 to 1 scale and REAPER's -1 to 1, which its text functions
 * use: 0.75 is stored for REAPER's 0.5.
 */
#include "kestrum/Pan.h"

#include "kestrum/HostUtilities.h"
#include "kestrum/RangeMapping.h"
#include "platform/reaper/reaper.h"

namespace kestrum {

Pan Pan::ofReaperValue(double reaperValue) { return Pan(mapValueInRangeToNormalized(reaperValue, -1, 1)); }

Pan Pan::ofPanExpression(const std::string& text) { return ofReaperValue(parsepanstr(text.c_str())); }

double Pan::reaperValue() const { return mapNormalizedValueToRange(normalizedValue_, -1, 1); }

std::string Pan::toString() const {
  // mkpanstr takes no buffer size, so the lambda ignores the one it is offered.
  const double value = reaperValue();
  // REAPER asks for 64 bytes for its pan text.
  return formatToString(64, [value](char* buffer, int) { mkpanstr(buffer, value); });
}

}  // namespace kestrum

/*
 * Parses the leading decimal of a version text with strtod and tests it against 5.95, that value
 * included.
 */
#include "sim/VersionNumber.h"

#include <cstdlib>

namespace sim {

double versionNumber(const std::string& version) {
  const char* start = version.c_str();
  char* end = nullptr;
  const double number = std::strtod(start, &end);
  return end == start ? 0.0 : number;
}

bool identifiesFxChains(const std::string& version) { return versionNumber(version) >= 5.95; }

}  // namespace sim

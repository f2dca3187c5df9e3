#pragma once
// REAPER's version as a number, for behaviour that changed between REAPER versions.

#include <string>

namespace sim {

// The leading decimal number of a version text ("5.95/x64" is 5.95, "5.965" is 5.965); 0 when there is none.
double versionNumber(const std::string& version);
// From REAPER 5.95 on, FX notifications name FX by their REAPER FX number (0x1000000 added for the input chain)
// and parameter changes of input FX have a notification code of their own.
bool identifiesFxChains(const std::string& version);

}  // namespace sim

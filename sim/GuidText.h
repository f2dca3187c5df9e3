#pragma once
// GUIDs as REAPER writes them: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hex, Windows field layout.

#include "platform/win32/win32.h"

#include <random>
#include <string>

namespace sim {

std::string formatGuid(const GUID& guid);
// Accepts the text with or without braces, any hex case; false for anything else.
bool parseGuid(const std::string& text, GUID& guid);

// New random GUIDs; seedable so that tests can predict them.
class GuidGenerator {
 public:
  GUID next();
  void seed(std::uint64_t seed) { engine_.seed(seed); }

 private:
  std::mt19937_64 engine_{std::random_device{}()};
};

}  // namespace sim

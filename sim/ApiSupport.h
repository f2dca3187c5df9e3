#pragma once
// What every API function of the simulated REAPER does first: log the call, then reach the simulated REAPER.

#include "sim/Host.h"

#include <string>

namespace sim {

template <class... Args>
Host& apiCall(const char* function, const Args&... args) {
  Host& host = Host::instance();
  host.log().record(function, args...);
  return host;
}

// Copies text into a caller's buffer as REAPER does: cut to size - 1 characters and NUL-terminated; nothing
// written for a null buffer or a size below 1.
void copyText(const std::string& text, char* buffer, int size);

}  // namespace sim

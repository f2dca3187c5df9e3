// GUIDs.
#include "sim/Api.h"
#include "sim/ApiSupport.h"

namespace sim {

void genGuid(GUID* g) {
  Host& host = apiCall("genGuid", g);
  if (!g) {
    host.log().misuse("genGuid", "null GUID*");
    return;
  }
  *g = host.guids().next();
}

// The signature carries no buffer size, so the caller must supply 64 bytes. A null GUID leaves an
// empty string there, not old bytes.
void guidToString(const GUID* g, char* destNeed64) {
  Host& host = apiCall("guidToString", g, destNeed64);
  if (!g) {
    host.log().misuse("guidToString", "null GUID*");
    copyText("", destNeed64, 64);
    return;
  }
  copyText(formatGuid(*g), destNeed64, 64);
}

}  // namespace sim

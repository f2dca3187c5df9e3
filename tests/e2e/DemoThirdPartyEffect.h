#pragma once
// The real third-party VST 2 effect the bundled demo project holds on "Keys" (Debian's dpf-plugins-vst). It is a
// Linux module: the Linux build loads it where the package is installed; a Windows host cannot load it (under wine
// the path even exists), so there its FX stays offline, as on a Linux machine without the package.

#include <filesystem>

inline constexpr const char* demoThirdPartyEffect = "/usr/lib/vst/3BandEQ-vst.so";

inline bool demoThirdPartyEffectLoads() {
#ifdef _WIN32
  return false;
#else
  return std::filesystem::exists(demoThirdPartyEffect);
#endif
}

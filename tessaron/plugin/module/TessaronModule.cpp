// The exports of the plug-in module: the VST 2 entry point under both names hosts look for. Only these two symbols
// leave the module; everything else, including its copy of REAPER's function table, stays inside it.
#include "platform/vst/vst.h"
#include "tessaron/plugin/PluginMain.h"

#ifdef _WIN32
// Tessaron.def names the exports.
#define TESSARON_EXPORT extern "C"
#else
#define TESSARON_EXPORT extern "C" __attribute__((visibility("default")))
#endif

TESSARON_EXPORT AEffect* VSTCALLBACK VSTPluginMain(audioMasterCallback hostCallback) {
  return tessaron::createPluginEffect(hostCallback);
}

// Old hosts look the entry point up as "main". C++ reserves that name for programs, so the function gets another
// name in the source; on Linux the symbol gets its name through the assembler label, on Windows through the .def.
#ifdef _WIN32
TESSARON_EXPORT AEffect* VSTCALLBACK vstMainForOldHosts(audioMasterCallback hostCallback);
#else
TESSARON_EXPORT AEffect* VSTCALLBACK vstMainForOldHosts(audioMasterCallback hostCallback) __asm__("main");
#endif
AEffect* VSTCALLBACK vstMainForOldHosts(audioMasterCallback hostCallback) { return VSTPluginMain(hostCallback); }

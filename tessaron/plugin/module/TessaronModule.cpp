// The exports of the plug-in module: the VST 2 entry point under both names hosts look for. Only these two symbols
// leave the module; everything else, including its copy of REAPER's function table, stays inside it.
#include "platform/vst/vst.h"
#include "tessaron/plugin/PluginMain.h"

#define TESSARON_EXPORT extern "C" __attribute__((visibility("default")))

TESSARON_EXPORT AEffect* VSTPluginMain(audioMasterCallback hostCallback) {
  return tessaron::createPluginEffect(hostCallback);
}

// Old hosts look the entry point up as "main". C++ reserves that name for programs, so the function gets another
// name in the source and the symbol name through its assembler label.
TESSARON_EXPORT AEffect* vstMainForOldHosts(audioMasterCallback hostCallback) __asm__("main");
AEffect* vstMainForOldHosts(audioMasterCallback hostCallback) { return VSTPluginMain(hostCallback); }

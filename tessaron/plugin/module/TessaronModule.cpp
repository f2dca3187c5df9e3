// The exports of the plug-in module: the VST 2 entry point under both names hosts look for. Only these two symbols
// leave the module; everything else, including its copy of REAPER's function table, stays inside it.
#include "platform/vst/vst.h"
#include "tessaron/plugin/PluginMain.h"

#ifdef _WIN32
#include "kestrum/SingletonHolder.h"
#include "platform/win32/win32.h"
#endif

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

#ifdef _WIN32
// The DLL's end with an instance still open. Only here does Windows tell whether the host unloads the DLL (reserved
// is null) or the process terminates; the C runtime ends the DLL's statics after this returns, and then finds the
// wrapper's singletons ended already (kestrum/SingletonHolder.h says what each end does and why).
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_DETACH) {
    kestrum::SingletonHolder::end(reserved ? kestrum::SingletonEnd::processTerminating
                                           : kestrum::SingletonEnd::unloadedUnderLoaderLock);
  }
  return TRUE;
}
#endif
